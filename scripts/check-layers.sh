#!/usr/bin/env bash
# The build holds the layers: in a copy of the tree, each include below that points up a
# layer (or into a driver family from above the format registry) is planted in turn, and
# the file must then fail to compile for want of the header, having compiled without it.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d /tmp/korvane-layers.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree"
cp -r CMakeLists.txt cmake src "$work/tree/"
cmake -S "$work/tree" -B "$work/build" -DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF >/dev/null

# FILE (below src/) and the include planted in it.
plants=(
  "dialogs/define_input_dialog.cpp|drivers/dbase/dbase_table.h"
  "app/conversion_commands.cpp|drivers/text/text_formats.h"
  "drivers/dbase/dbase_table.cpp|core/transfer.h"
  "drivers/text/text_table.cpp|drivers/dbase/dbase_table.h"
  "drivers/btrieve/btrieve_type_lists.cpp|drivers/fixed/fixed_type_lists.h"
  "drivers/paradox/paradox_table.cpp|drivers/registry.h"
  "core/table.cpp|core/conversion.h"
  "core/conversion.cpp|drivers/registry.h"
  "types/code_page.cpp|core/table.h"
  "tui/menu.cpp|dialogs/commands.h"
  "dialogs/field_lists.cpp|app/convert_app.h"
  "app/convert_app.cpp|cli/cli_support.h"
)
failed=0
for plant in "${plants[@]}"; do
  file=${plant%%|*} header=${plant#*|}
  dir=$(dirname "$file") object=$(basename "$file").o
  if ! make -s -C "$work/build/src/$dir" "$object" >/dev/null 2>"$work/log"; then
    echo "FAIL: src/$file does not compile as it is"; cat "$work/log"; failed=1; continue
  fi
  cp "$work/tree/src/$file" "$work/saved"
  { echo "#include \"$header\""; cat "$work/saved"; } >"$work/tree/src/$file"
  if make -s -C "$work/build/src/$dir" "$object" >/dev/null 2>"$work/log"; then
    echo "FAIL: src/$file compiles with #include \"$header\""; failed=1
  elif ! grep -q "$header: No such file" "$work/log"; then
    echo "FAIL: src/$file with #include \"$header\" fails for another reason:"; cat "$work/log"; failed=1
  else
    echo "refused as it should be: #include \"$header\" in src/$file"
  fi
  cp "$work/saved" "$work/tree/src/$file"
done
exit $failed
