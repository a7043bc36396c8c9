#!/bin/bash
# Prints the sanitizer reports the processes of a test run left in FOLDER
# (the build's sanitizer-logs) and fails when there is any.
folder=${1:?usage: sanitizer-reports.sh FOLDER}
shopt -s nullglob
reports=("$folder"/*)
if [ ${#reports[@]} -eq 0 ]; then
  echo "sanitizer reports: none"
  exit 0
fi
for f in "${reports[@]}"; do
  echo "==== $f"
  head -n 200 "$f"
done
echo "sanitizer reports: ${#reports[@]} (in $folder)"
exit 1
