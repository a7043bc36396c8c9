#!/usr/bin/env bash
# No probe is built from test support (see tools/probe/CMakeLists.txt):
#   check_probe_sources.sh SOURCE_ROOT [MANIFEST [REMAINING]]
# fails, naming each, on a file under a tools/ folder that includes a header
# of a tests/ folder or a *_support.h / test_support header, and, given the
# build's probe manifest, on a probe built with a source or an include
# folder from a tests/ folder or linked with a test library. REMAINING
# (tools/probe/probe_sources_remaining.txt of SOURCE_ROOT unless given; a
# missing file lists nothing) lists what the probes not yet moved off test
# support still take: those pass, anything else fails.
set -uo pipefail
root=${1:?usage: check_probe_sources.sh SOURCE_ROOT [MANIFEST [REMAINING]]}
manifest=${2:-}
status=0

cd "$root" || exit 2
remaining=${3:-tools/probe/probe_sources_remaining.txt}
here=$(pwd -P)

# allowed["PROBE ENTRY"] and pairs["FILE:HEADER"] from the remaining list;
# used[] notes what this run needed, so that a stale entry is named.
declare -A allowed=() pairs=() used=()
if [ -r "$remaining" ]; then
  while IFS= read -r line; do
    case "$line" in ''|'#'*) continue ;; esac
    read -r -a words <<< "${line%% -- *}"
    probe=${words[0]}
    for entry in "${words[@]:1}"; do
      case "$entry" in
        *:*) pairs["$entry"]=$probe ;;
        *) allowed["$probe $entry"]=1 ;;
      esac
    done
  done < "$remaining"
fi

relative() {  # a path of the tree from its root
  local p=$1
  p=${p#"$here"/}
  p=${p#"$PWD"/}
  echo "$p"
}

while IFS= read -r hit; do
  file=${hit%%:*}
  header=$(sed -E 's/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*)[">].*/\1/' <<< "$hit")
  if [ -n "${pairs["$file:$header"]+x}" ]; then
    used["$file:$header"]=1
    continue
  fi
  echo "error: a probe source includes test support: $hit" >&2
  status=1
done < <(find . -path ./build -prune -o -path './build-*' -prune -o -path '*/tools/*' -type f \
           \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inc' \) -print0 |
         xargs -0 grep -n -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*/)?(tests/|[^">/]*_support\.h|[^">/]*test_support)' |
         sed 's|^\./||')

# Whether the remaining list lets PROBE take this (through TARGET).
remains() {  # remains PROBE TARGET WHAT VALUE
  local probe=$1 target=$2 what=$3 value=$4 key
  for key in "$probe $target" "$probe $(relative "$value")"; do
    if [ -n "${allowed["$key"]+x}" ]; then
      used["$key"]=1
      return 0
    fi
  done
  if [ "$what" = links ] && [ -n "${allowed["$probe $value"]+x}" ]; then
    used["$probe $value"]=1
    return 0
  fi
  return 1
}

if [ -n "$manifest" ]; then
  if [ ! -r "$manifest" ]; then
    echo "error: no probe manifest $manifest (configure the build first)" >&2
    exit 1
  fi
  while read -r probe target what value; do
    fault=""
    case "$what" in
      source|include)
        case "$value" in
          */tests/*|*/tests) fault="$probe is built with this $what from a tests/ folder (through $target): $value" ;;
        esac ;;
      links)
        case "$value" in
          GTest::*|gtest*|gmock*|*test_support*|*_test_*|*_tests|zv_*test*)
            fault="$probe links the test library $value (through $target)" ;;
        esac ;;
    esac
    [ -z "$fault" ] && continue
    remains "$probe" "$target" "$what" "$value" && continue
    echo "error: $fault" >&2
    status=1
  done < "$manifest"
  # Entries nothing needed any more: the list is to shrink with the work.
  for key in "${!allowed[@]}"; do
    [ -n "${used["$key"]+x}" ] || echo "note: $remaining lists what no probe takes any more: $key"
  done | sort
fi
for key in "${!pairs[@]}"; do
  [ -n "${used["$key"]+x}" ] || echo "note: $remaining lists an include no tools/ file has any more: ${pairs[$key]} $key"
done | sort
if [ $status = 0 ]; then
  if [ ${#allowed[@]} -gt 0 ] || [ ${#pairs[@]} -gt 0 ]; then
    echo "probes: no test support in any probe but what $remaining lists"
  else
    echo "probes: no test support in any probe"
  fi
fi
exit $status
