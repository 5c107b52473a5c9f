export default function cancel() {
  return this._source.cancel();
}
