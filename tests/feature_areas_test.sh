#!/usr/bin/env bash
# The build's check of the screens' areas, on small made-up trees: each case is
# one file and one include, and whether the check must refuse it.
# Usage: feature_areas_test.sh <cmake> <check script>
set -euo pipefail
cmake=$1 check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# file under src/ | the header it includes | refused or allowed
while IFS='|' read -r file header expected; do
  rm -rf "$work/src" && mkdir -p "$work/src/$(dirname "$file")"
  printf '#include "%s"\n' "$header" >"$work/src/$file"
  if "$cmake" -DROOT="$work/src" -DSTAMP="$work/stamp" -P "$check" >"$work/out" 2>&1; then
    got=allowed
  else
    got=refused
    grep -q "$file: $header" "$work/out" || { echo "refused $file without naming it:"; cat "$work/out"; failures=$((failures + 1)); }
  fi
  if [ "$got" != "$expected" ]; then
    echo "$file including $header: $got, expected $expected"
    failures=$((failures + 1))
  fi
done <<'CASES'
features/items/items_screen.cpp|features/items/item_rules.h|allowed
features/items/items_screen.cpp|features/common/pickers/batch_picker.h|allowed
features/items/items_screen.cpp|features/bill/rules/bill_draft.h|allowed
features/items/items_screen.cpp|features/reports/report_defs.h|allowed
features/items/items_screen.cpp|features/staff/staff_screen.h|refused
features/items/items_screen.cpp|features/bill/page/bill_page.h|refused
features/bill/page/bill_page.cpp|features/bill/view/bill_view_rules.h|allowed
features/bill/rules/bill_draft.cpp|features/bill/page/bill_page.h|refused
features/bill/rules/bill_draft.cpp|features/common/margin_rules.h|refused
features/common/margin_rules.cpp|features/bill/margins/margin_widgets.h|refused
features/common/margin_rules.cpp|features/bill/rules/bill_draft.h|allowed
features/reports/report_defs.cpp|features/common/sheet_writer.h|refused
features/pages/pages.cpp|features/staff/staff_screen.h|allowed
CASES
exit $((failures > 0))
