{ Writes reference vectors for the 6-byte Pascal real: each line holds six real48
  bytes and the bits of the double that Free Pascal's Real2Double makes of them.
  Build and run once:  fpc -O2 real48_vectors.pas && ./real48_vectors > real48_vectors.txt }
program real48_vectors;

var
  state: qword = $1E3779B97F4A7C15;

function next: qword;
begin
  state := state xor (state shl 13);
  state := state xor (state shr 7);
  state := state xor (state shl 17);
  next := state;
end;

procedure emit(const r: real48);
var
  d: double;
  bits: qword absolute d;
  i: integer;
begin
  d := Real2Double(r);
  for i := 0 to 5 do write(hexstr(r[i], 2));
  writeln(' ', hexstr(bits, 16));
end;

var
  r: real48;
  v: qword;
  i, j: integer;

begin
  { fixed cases: 1, 0.5, -1, 10, the extremes of the exponent and the fraction }
  r[0] := $81; r[1] := 0; r[2] := 0; r[3] := 0; r[4] := 0; r[5] := 0; emit(r);
  r[0] := $80; emit(r);
  r[0] := $81; r[5] := $80; emit(r);
  r[0] := $84; r[5] := $20; emit(r);
  r[0] := $01; r[5] := $00; emit(r);
  r[0] := $FF; r[1] := $FF; r[2] := $FF; r[3] := $FF; r[4] := $FF; r[5] := $7F; emit(r);
  r[5] := $FF; emit(r);
  r[0] := $00; emit(r);
  for i := 1 to 400 do
  begin
    v := next;
    for j := 0 to 5 do r[j] := byte(v shr (8 * j));
    if i mod 50 = 0 then r[0] := 0;
    emit(r);
  end;
end.
