#!/usr/bin/env bash
# Prints what each failed test said at its failure, from ctest's log of the
# last run (build/Testing/Temporary/LastTest.log): from the first failed
# check of each failed test to its end, at most 80 lines a test and 600 in
# all, so the end of a long run's output shows why it failed.
log="${1:-build}/Testing/Temporary/LastTest.log"
[ -f "$log" ] || { echo "no test log at $log"; exit 0; }
echo "==== what the failed tests said ===="
awk '
  /^\[ RUN      \] / {
    if (name != "") print "---- " name " did not end (a crash, or the program was ended)"
    name = $4; n = 0; failing = 0; next
  }
  name != "" && / Failure$|: Failure|^unknown file: / { failing = 1 }
  name != "" && failing && n < 80 { kept[++n] = $0 }
  /^\[  FAILED  \] / && / \([0-9]+ ms\)/ {
    # The name of a parameterised test ends with a comma here.
    failed = $4
    sub(/,$/, "", failed)
    if (failed == name) {
      print "---- " name
      if (n == 0) print "(no failed check printed: the test ended or timed out; see its output above)"
      for (i = 1; i <= n; ++i) print kept[i]
      name = ""
    }
  }
  /^\[       OK \] / || /^\[  SKIPPED \] / { name = "" }
  /^[0-9]+\/[0-9]+ Test *#[0-9]+: / || /^<end of output>/ {
    if (name != "") print "---- " name " did not end (a crash, or the program was ended)"
    name = ""
  }
' "$log" | head -n 600
