#!/usr/bin/env bash
# No probe is built from test support (see tools/probe/CMakeLists.txt):
#   check_probe_sources.sh SOURCE_ROOT [MANIFEST]
# fails, naming each, on a file under a tools/ folder that includes a header
# of a tests/ folder or a *_support.h / test_support header, and, given the
# build's probe manifest, on a probe built with a source or an include
# folder from a tests/ folder or linked with a test library.
set -uo pipefail
root=${1:?usage: check_probe_sources.sh SOURCE_ROOT [MANIFEST]}
manifest=${2:-}
status=0

cd "$root" || exit 2
while IFS= read -r hit; do
  echo "error: a probe source includes test support: $hit" >&2
  status=1
done < <(find . -path ./build -prune -o -path './build-*' -prune -o -path '*/tools/*' -type f \
           \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inc' \) -print0 |
         xargs -0 grep -n -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*/)?(tests/|[^">/]*_support\.h|[^">/]*test_support)' |
         sed 's|^\./||')

if [ -n "$manifest" ]; then
  if [ ! -r "$manifest" ]; then
    echo "error: no probe manifest $manifest (configure the build first)" >&2
    exit 1
  fi
  while read -r probe target what value; do
    case "$what" in
      source|include)
        case "$value" in
          */tests/*|*/tests) echo "error: $probe is built with this $what from a tests/ folder (through $target): $value" >&2; status=1 ;;
        esac ;;
      links)
        case "$value" in
          GTest::*|gtest*|gmock*|*test_support*|*_test_*|*_tests|zv_*test*)
            echo "error: $probe links the test library $value (through $target)" >&2; status=1 ;;
        esac ;;
    esac
  done < "$manifest"
fi
[ $status = 0 ] && echo "probes: no test support in any probe"
exit $status
