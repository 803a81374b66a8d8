#!/bin/sh
# Run after the build: fails, naming the archive, the symbol and where it is defined, when a logic
# archive leaves undefined a symbol that the window toolkit, a window archive or an archive of a
# folder listed after its own defines. The archives are static, so such a call is otherwise found
# only when a program links them all together, and then it links.
# Usage: built_symbols.sh <list written by horalux_write_built_list>
set -eu
list=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Strong definitions only: an inline function or a template that several archives make is
# nobody's own. A shared library names each with the version node it is exported under
# ("_ZN11QMessageBox7aboutQtEP7QWidgetRK7QString@@Qt_6", "@" for an older one) and an archive's
# undefined name carries none, so both are compared without it.
defined() {
  nm -g --defined-only --format=posix "$@" 2>/dev/null |
    awk 'NF >= 2 && $2 ~ /^[TDBRGSi]$/ { sub(/@.*/, "", $1); print $1 }'
}

# Every place that a logic archive must not reach, with what it defines: "<symbol> <floor> <name>";
# the toolkit and the window archives at any floor (-1).
missing=""
while read -r word name floor kind objects file; do
  case $word in
    target) [ "$kind" = program ] || [ "$file" = - ] || {
              [ -f "$file" ] || { missing="$missing
  $name ($file)"; continue; }
              [ "$kind" = window ] && place=-1 || place=$floor
              defined "$file" > "$work/defined.$name"
              awk -v f="$place" -v n="$name" '{ print $1, f, n }' "$work/defined.$name" >> "$work/places"
            } ;;
    toolkit) file=$floor
             defined -D "$file" | awk -v n="$name" '{ print $1, -1, n }' >> "$work/places" ;;
  esac
done < "$list"
if [ -n "$missing" ]; then
  echo "Archives not built (build before this check):$missing"
  exit 1
fi
touch "$work/places"

: > "$work/faults"
while read -r word name floor kind objects file; do
  [ "$word" = target ] && [ "$kind" = logic ] && [ "$file" != - ] || continue
  # Undefined in one member and defined in another is the archive's own.
  nm -g --undefined-only --format=posix "$file" 2>/dev/null | awk 'NF >= 2 { sub(/@.*/, "", $1); print $1 }' | sort -u |
    awk -v a="$name (${file##*/})" -v f="$floor" '
      FILENAME == ARGV[1] { own[$1] = 1; next }
      FILENAME == ARGV[2] { if ($2 + 0 < 0 || $2 + 0 > f + 0) { w = ($1 in where) ? where[$1] ", " $3 : $3; where[$1] = w }; next }
      !($1 in own) && ($1 in where) { print a "\t" $1 "\t" where[$1] }' "$work/defined.$name" "$work/places" - >> "$work/faults"
done < "$list"

if [ -s "$work/faults" ]; then
  echo "Logic archives call what only a window library, the window toolkit or a folder listed after theirs defines"
  echo "(move the call to a *_ui library, or the code it calls down the list):"
  while IFS='	' read -r archive symbol where; do
    printf '    %s: %s (defined in %s)\n' "$archive" "$(echo "$symbol" | c++filt)" "$where"
  done < "$work/faults"
  exit 1
fi
echo "No logic archive calls a window library, the window toolkit or a later folder."
