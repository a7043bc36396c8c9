#!/usr/bin/env bash
# Regenerates data/presetShapeDefinitions.xml: the standard DrawingML preset
# shape definitions as Debian ships them inside Apache POI (no Java needed,
# the jar is only unzipped), with our own "defaultRect" preset appended.
# The produced file is committed, so builds never need this download.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/data/presetShapeDefinitions.xml"
entry="org/apache/poi/sl/draw/geom/presetShapeDefinitions.xml"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

if ! apt-get download libapache-poi-java >/dev/null 2>&1; then
  apt-get update >/dev/null
  apt-get download libapache-poi-java >/dev/null
fi
dpkg-deb -x libapache-poi-java_*.deb pkg

jar=""
for candidate in pkg/usr/share/java/poi-[0-9]*.jar pkg/usr/share/java/poi.jar; do
  if [ -f "$candidate" ] && unzip -l "$candidate" "$entry" >/dev/null 2>&1; then
    jar="$candidate"
    break
  fi
done
if [ -z "$jar" ]; then
  echo "fetch-presets: $entry not found in libapache-poi-java" >&2
  exit 1
fi
unzip -p "$jar" "$entry" > presets.xml

# Our loader looks for the root element under the historical spelling
# "presetShapeDefinitons". POI ships it so; should a later POI correct the
# spelling, turn it back so the loader still finds it.
if ! grep -q '<presetShapeDefinitons>' presets.xml; then
  if grep -q '<presetShapeDefinitions>' presets.xml; then
    sed -i 's#<presetShapeDefinitions>#<presetShapeDefinitons>#; s#</presetShapeDefinitions>#</presetShapeDefinitons>#' presets.xml
  else
    echo "fetch-presets: no presetShapeDefinitons root element in $entry" >&2
    exit 1
  fi
fi

# The standard definitions carry eight guides of the circular arrows with one
# argument too many ("+- xH 0 dxB 0"); the formula language refuses them, so
# they would fail whenever those shapes are drawn. Drop the stray last "0".
sed -i -E 's#fmla="\+- ([A-Za-z0-9]+) 0 ([A-Za-z0-9]+) 0"#fmla="+- \1 0 \2"#' presets.xml

# Eight presets define a guide name twice (circularArrow's "dxI", gear6's
# "a1", ...), the guides between the two definitions meaning the first. Our
# engine keeps one guide per name, the later definition, so those guides would
# not find their value. Give every earlier definition, and the uses that
# follow it up to the next definition, a name of its own ("dxI_1").
awk '
  function preset_of(line) { return (match(line, /^  <[A-Za-z0-9]+>/) ? substr(line, 4, RLENGTH - 4) : "") }
  function gd_name(line) { return (match(line, /<gd name="[^"]+"/) ? substr(line, RSTART + 10, RLENGTH - 11) : "") }
  FNR == NR {
    p = preset_of($0); if (p != "") current = p
    n = gd_name($0)
    if (n != "") { count[current SUBSEP n]++; def[current SUBSEP n SUBSEP count[current SUBSEP n]] = FNR }
    next
  }
  {
    p = preset_of($0); if (p != "") { current = p; delete alias }
    n = gd_name($0)
    if (n != "" && count[current SUBSEP n] > 1) {
      k = 0
      for (i = 1; i <= count[current SUBSEP n]; i++) if (def[current SUBSEP n SUBSEP i] == FNR) k = i
      if (k < count[current SUBSEP n]) alias[n] = n "_" k; else delete alias[n]
    }
    if (match($0, /fmla="[^"]*"/)) {
      formula = substr($0, RSTART + 6, RLENGTH - 7); before = substr($0, 1, RSTART + 5); after = substr($0, RSTART + RLENGTH - 1)
      t = split(formula, token, " "); changed = 0
      for (i = 2; i <= t; i++) if (token[i] in alias) { token[i] = alias[token[i]]; changed = 1 }
      if (changed) { formula = token[1]; for (i = 2; i <= t; i++) formula = formula " " token[i]; $0 = before formula after }
    }
    if (n != "" && (n in alias)) sub("<gd name=\"" n "\"", "<gd name=\"" alias[n] "\"")
    print
  }
' presets.xml presets.xml > renamed.xml
mv renamed.xml presets.xml

cat > default-rect.xml <<'XML'
  <!--
    defaultRect: the program's default shape, a rectangle whose corners can
    be rounded and cut. Both adjust values 0 (the defaults) give a plain
    rectangle with the text rectangle filling the shape.
    zvAdj1  corner rounding radius, in 100000ths of the shorter side, 0..50000.
    zvAdj2  corner cut (a straight snip), in 100000ths of the shorter side,
            0..(50000 - zvAdj1), so that the two together never exceed half
            the shorter side.
    Each corner spans c = rounding + cut along both edges and is one cubic
    curve whose control points lie 0.55228 x rounding inside its ends:
    a pure rounding gives the usual quarter-circle, a pure cut a straight
    line, both together a flattened rounding. The text rectangle is inset
    by 0.29289 x c, as roundRect does for its arcs.
    Handles: zvAdj1 moves along the top edge at the corner's end (c, t);
    zvAdj2 moves along the left edge at (l, c).
  -->
  <defaultRect>
    <avLst xmlns="http://schemas.openxmlformats.org/drawingml/2006/main">
      <gd name="zvAdj1" fmla="val 0" />
      <gd name="zvAdj2" fmla="val 0" />
    </avLst>
    <gdLst xmlns="http://schemas.openxmlformats.org/drawingml/2006/main">
      <gd name="a1" fmla="pin 0 zvAdj1 50000" />
      <gd name="a2max" fmla="+- 50000 0 a1" />
      <gd name="a2" fmla="pin 0 zvAdj2 a2max" />
      <gd name="rad" fmla="*/ ss a1 100000" />
      <gd name="snp" fmla="*/ ss a2 100000" />
      <gd name="c" fmla="+- rad snp 0" />
      <gd name="k" fmla="*/ rad 55228 100000" />
      <gd name="ck" fmla="+- c 0 k" />
      <gd name="xr" fmla="+- r 0 c" />
      <gd name="xrk" fmla="+- r 0 ck" />
      <gd name="yb" fmla="+- b 0 c" />
      <gd name="ybk" fmla="+- b 0 ck" />
      <gd name="il" fmla="*/ c 29289 100000" />
      <gd name="ir" fmla="+- r 0 il" />
      <gd name="ib" fmla="+- b 0 il" />
    </gdLst>
    <ahLst xmlns="http://schemas.openxmlformats.org/drawingml/2006/main">
      <ahXY gdRefX="zvAdj1" minX="0" maxX="50000">
        <pos x="c" y="t" />
      </ahXY>
      <ahXY gdRefY="zvAdj2" minY="0" maxY="a2max">
        <pos x="l" y="c" />
      </ahXY>
    </ahLst>
    <cxnLst xmlns="http://schemas.openxmlformats.org/drawingml/2006/main">
      <cxn ang="3cd4">
        <pos x="hc" y="t" />
      </cxn>
      <cxn ang="cd2">
        <pos x="l" y="vc" />
      </cxn>
      <cxn ang="cd4">
        <pos x="hc" y="b" />
      </cxn>
      <cxn ang="0">
        <pos x="r" y="vc" />
      </cxn>
    </cxnLst>
    <rect l="il" t="il" r="ir" b="ib" xmlns="http://schemas.openxmlformats.org/drawingml/2006/main" />
    <pathLst xmlns="http://schemas.openxmlformats.org/drawingml/2006/main">
      <path>
        <moveTo>
          <pt x="l" y="c" />
        </moveTo>
        <cubicBezTo>
          <pt x="l" y="ck" />
          <pt x="ck" y="t" />
          <pt x="c" y="t" />
        </cubicBezTo>
        <lnTo>
          <pt x="xr" y="t" />
        </lnTo>
        <cubicBezTo>
          <pt x="xrk" y="t" />
          <pt x="r" y="ck" />
          <pt x="r" y="c" />
        </cubicBezTo>
        <lnTo>
          <pt x="r" y="yb" />
        </lnTo>
        <cubicBezTo>
          <pt x="r" y="ybk" />
          <pt x="xrk" y="b" />
          <pt x="xr" y="b" />
        </cubicBezTo>
        <lnTo>
          <pt x="c" y="b" />
        </lnTo>
        <cubicBezTo>
          <pt x="ck" y="b" />
          <pt x="l" y="ybk" />
          <pt x="l" y="yb" />
        </cubicBezTo>
        <close />
      </path>
    </pathLst>
  </defaultRect>
XML

# Append defaultRect as the last preset, just before the closing root tag.
if grep -q '<defaultRect>' presets.xml; then
  echo "fetch-presets: the downloaded file already has a defaultRect preset" >&2
  exit 1
fi
awk -v insert="default-rect.xml" '
  /<\/presetShapeDefinitons>/ { while ((getline line < insert) > 0) print line }
  { print }
' presets.xml > combined.xml

mkdir -p "$(dirname "$out")"
mv combined.xml "$out"
count=$(grep -c '^  <[A-Za-z0-9]*>' "$out" || true)
echo "fetch-presets: wrote $out ($count presets)"
