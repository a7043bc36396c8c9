#!/usr/bin/env bash
# Authors the DVD-Video test disc into OUT (OUT/VIDEO_TS and OUT/AUDIO_TS),
# working in OUT/work, which is removed at the end. The disc:
#   first play    jumps to the video manager's title menu;
#   VMGM menu     2 s of blue with two buttons (spumux rectangles
#                 100,100-299,159 and 100,300-299,359: white, yellow when
#                 highlighted, red when selected), held as a still with its
#                 buttons up;
#                 button 1 jumps to title 1, button 2 to title 2;
#   title set 1   one title, 6 s of colour bars in three chapters (0, 2, 4 s),
#                 a pre-command that sets a register and a post-command that
#                 calls the video manager's menu; a root menu (1 s of green)
#                 that jumps to its title;
#   title set 2   one title, 2 s of red whose cell is a 5 s still, then back
#                 to the menu.
# Every sound is stereo; with a second argument "mono", title 2's is mono
# (a disc whose sound changes layout between menu and title).
# Needs ffmpeg, spumux and dvdauthor (Debian packages ffmpeg, dvdauthor).
set -euo pipefail

OUT=${1:?usage: make-disc.sh OUT [mono]}
TITLE2_CHANNELS=2
if [ "${2:-}" = mono ]; then TITLE2_CHANNELS=1; fi
mkdir -p "$OUT"
WORK="$OUT/work"
rm -rf "$WORK" "$OUT/VIDEO_TS" "$OUT/AUDIO_TS"
mkdir -p "$WORK"
cd "$WORK"

export VIDEO_FORMAT=PAL
FF=(ffmpeg -nostdin -hide_banner -loglevel error -y)

# clip NAME DURATION VIDEO-SOURCE TONE-FREQUENCY [CHANNELS]
clip() {
  "${FF[@]}" -f lavfi -i "$3" -f lavfi -i "sine=frequency=$4:sample_rate=48000:duration=$2" \
    -t "$2" -target pal-dvd -aspect 4:3 -b:v 1500k -ac "${5:-2}" "$1.mpg"
}

clip menu 2 "color=c=blue:s=720x576:r=25" 330
clip vtsmenu 1 "color=c=green:s=720x576:r=25" 550
clip title1 6 "smptebars=s=720x576:r=25" 440
clip title2 2 "color=c=red:s=720x576:r=25" 660 "$TITLE2_CHANNELS"

# The button pictures: transparent with two filled rectangles. spumux takes
# the button colour tables of the NAV packs from the opaque pixels of the
# highlight and select pictures inside each button, so the boxes must be
# opaque: drawbox on a transparent picture keeps its alpha (and FFmpeg 5.1's
# replace=1 crashes), so the boxes are drawn on black and the black keyed out.
buttons() {
  "${FF[@]}" -f lavfi -i "color=c=black:s=720x576,format=rgba,drawbox=x=100:y=100:w=200:h=60:color=$2:t=fill,drawbox=x=100:y=300:w=200:h=60:color=$2:t=fill,colorkey=color=black:similarity=0.01:blend=0" \
    -frames:v 1 "$1.png"
}
buttons normal white
buttons highlight yellow
buttons select red

# The subpicture has no end: it stays up through the menu's infinite still
# (an end at the clip's length would take the buttons away while the still
# goes on).
cat > menu-spu.xml <<'XML'
<subpictures>
  <stream>
    <spu start="00:00:00.00" force="yes"
         image="normal.png" highlight="highlight.png" select="select.png">
      <button name="b1" x0="100" y0="100" x1="299" y1="159" down="b2"/>
      <button name="b2" x0="100" y0="300" x1="299" y1="359" up="b1"/>
    </spu>
  </stream>
</subpictures>
XML
spumux -m dvd -s 0 menu-spu.xml < menu.mpg > menu-buttons.mpg 2> spumux.log

cat > disc.xml <<'XML'
<dvdauthor dest="DISC" jumppad="yes">
  <vmgm>
    <fpc>jump menu 1;</fpc>
    <menus>
      <video format="pal" aspect="4:3"/>
      <subpicture lang="en"/>
      <pgc entry="title">
        <vob file="menu-buttons.mpg" pause="inf"/>
        <button name="b1">jump title 1;</button>
        <button name="b2">jump title 2;</button>
      </pgc>
    </menus>
  </vmgm>
  <titleset>
    <menus>
      <video format="pal" aspect="4:3"/>
      <pgc entry="root">
        <vob file="vtsmenu.mpg"/>
        <post>jump title 1;</post>
      </pgc>
    </menus>
    <titles>
      <video format="pal" aspect="4:3"/>
      <audio lang="en"/>
      <pgc>
        <pre>g3 = 7;</pre>
        <vob file="title1.mpg" chapters="0,0:02,0:04"/>
        <post>call vmgm menu 1;</post>
      </pgc>
    </titles>
  </titleset>
  <titleset>
    <titles>
      <video format="pal" aspect="4:3"/>
      <audio lang="de"/>
      <pgc>
        <vob file="title2.mpg" pause="5"/>
        <post>call vmgm menu 1;</post>
      </pgc>
    </titles>
  </titleset>
</dvdauthor>
XML
dvdauthor -x disc.xml > dvdauthor.log 2>&1 || { cat dvdauthor.log >&2; exit 1; }

mv DISC/VIDEO_TS DISC/AUDIO_TS "$OUT/"
cd "$OUT"
rm -rf "$WORK"
