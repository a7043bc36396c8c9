#!/usr/bin/env bash
# The probe sources check on small trees of its own: a clean tree passes,
# and each planted fault fails it naming the file: an include of a tests/
# folder, of a *_support.h and of test_support from a tools/ folder; a
# probe built with a source or an include folder of a tests/ folder, or
# linked with a test library. With a list of what probes still take, what
# it lists passes and a fault it does not list still fails.
set -u
check=${1:?usage: check_probe_sources_test.sh CHECK_SCRIPT}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0

expect() {  # expect pass|fail NAME TREE [MANIFEST]
  local want=$1 name=$2 tree=$3 manifest=${4:-}
  local out status
  out=$(bash "$check" "$tree" $manifest 2>&1)
  status=$?
  if [ "$want" = pass ] && [ $status -ne 0 ]; then
    echo "FAIL $name: a clean tree was refused: $out"; failures=$((failures + 1))
  elif [ "$want" = fail ] && [ $status -eq 0 ]; then
    echo "FAIL $name: the planted fault passed"; failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}

tree() {  # a tree of one folder with a probe source and a test header
  local t=$root/$1
  mkdir -p "$t/lib/tools" "$t/lib/tests"
  printf '#include "zvprobe.h"\n#include "HX.Strings.h"\n' > "$t/lib/tools/probe_lib.cpp"
  printf '#pragma once\n' > "$t/lib/tests/double.h"
  printf 'zvprobe-lib zvprobe-lib source %s/lib/tools/probe_lib.cpp\nzvprobe-lib zv_lib links Threads::Threads\n' "$t" \
    > "$t/manifest.txt"
  echo "$t"
}

t=$(tree clean); expect pass clean "$t" "$t/manifest.txt"
t=$(tree tests-include); echo '#include "../tests/double.h"' >> "$t/lib/tools/probe_lib.cpp"
expect fail tests-include "$t"
t=$(tree support-include); echo '#include "richedit_support.h"' >> "$t/lib/tools/probe_lib.cpp"
expect fail support-include "$t"
t=$(tree test-support-include); echo '#include <zv_test_support.h>' >> "$t/lib/tools/probe_lib.cpp"
expect fail test-support-include "$t"
t=$(tree header-include); echo '#include "../tests/double.h"' > "$t/lib/tools/probe_lib.h"
expect fail header-include "$t"
t=$(tree tests-source); echo "zvprobe-lib zvprobe-lib source $t/lib/tests/double.cpp" >> "$t/manifest.txt"
expect fail tests-source "$t" "$t/manifest.txt"
t=$(tree tests-folder); echo "zvprobe-lib zvprobe-lib include $t/lib/tests" >> "$t/manifest.txt"
expect fail tests-folder "$t" "$t/manifest.txt"
t=$(tree test-library); echo "zvprobe-lib zvprobe-lib links zv_lib_test_host" >> "$t/manifest.txt"
expect fail test-library "$t" "$t/manifest.txt"
t=$(tree gtest); echo "zvprobe-lib zv_helpers links GTest::gtest" >> "$t/manifest.txt"
expect fail gtest "$t" "$t/manifest.txt"

# A tree with a probe still on test support, listed as it stands.
remaining_tree() {
  local t
  t=$(tree "$1")
  echo '#include "../tests/double.h"' >> "$t/lib/tools/probe_lib.cpp"
  printf 'zvprobe-lib zvprobe-lib links zv_lib_test_host\nzvprobe-lib zv_lib_test_host source %s/lib/tests/double.cpp\nzvprobe-lib zvprobe-lib include %s/lib/tests\n' \
    "$t" "$t" >> "$t/manifest.txt"
  printf '# what is left\nzvprobe-lib zv_lib_test_host lib/tests lib/tools/probe_lib.cpp:../tests/double.h -- still on the double\n' \
    > "$t/remaining.txt"
  echo "$t"
}
t=$(remaining_tree listed); expect pass listed "$t" "$t/manifest.txt $t/remaining.txt"
t=$(remaining_tree listed-default); mkdir -p "$t/tools/probe"; mv "$t/remaining.txt" "$t/tools/probe/probe_sources_remaining.txt"
expect pass listed-default "$t" "$t/manifest.txt"
t=$(remaining_tree unlisted-header); echo '#include "../tests/other.h"' >> "$t/lib/tools/probe_lib.cpp"
expect fail unlisted-header "$t" "$t/manifest.txt $t/remaining.txt"
t=$(remaining_tree unlisted-file); echo '#include "../tests/double.h"' > "$t/lib/tools/probe_lib.h"
expect fail unlisted-file "$t" "$t/manifest.txt $t/remaining.txt"
t=$(remaining_tree unlisted-library); echo "zvprobe-lib zvprobe-lib links zv_other_test_host" >> "$t/manifest.txt"
expect fail unlisted-library "$t" "$t/manifest.txt $t/remaining.txt"
t=$(remaining_tree unlisted-folder); echo "zvprobe-lib zvprobe-lib include $t/other/tests" >> "$t/manifest.txt"
expect fail unlisted-folder "$t" "$t/manifest.txt $t/remaining.txt"
t=$(remaining_tree unlisted-probe); echo "zvprobe-other zvprobe-other links zv_lib_test_host" >> "$t/manifest.txt"
expect fail unlisted-probe "$t" "$t/manifest.txt $t/remaining.txt"

[ $failures -eq 0 ]
