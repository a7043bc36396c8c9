#!/usr/bin/env python3
"""Writes the PowerPoint decks of the tests with python's zipfile.

    make_deck.py colours OUT              three slides: red, green and blue
                                          backgrounds, each with its words
    make_deck.py slides OUT COUNT BYTES named|unnamed
                                          the colours deck and COUNT more
                                          slide entries of BYTES each, named
                                          by the slide list or not
    make_deck.py bomb OUT                 a slide part that unpacks to 4 GiB
    make_deck.py spin OUT                 a slide that keeps the converter busy
                                          for minutes

Entries are written in a package's usual order, content types first, with
no folder entries.
"""
import sys
import zipfile
import zlib

NS = ('xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"')
HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
SLIDE_TYPE = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide'
COLOURS = [('C00000', 'Erste Folie rot'), ('00A000', 'Zweite Folie gruen'), ('0000C0', 'Dritte Folie blau')]


def text_box(words, size=4800):
    return ('<p:sp><p:nvSpPr><p:cNvPr id="2" name="Words"/><p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr>'
            '<p:spPr><a:xfrm><a:off x="457200" y="2286000"/><a:ext cx="8229600" cy="1600200"/></a:xfrm>'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr>'
            '<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="de-DE" sz="%d"><a:solidFill>'
            '<a:srgbClr val="FFFFFF"/></a:solidFill></a:rPr><a:t>%s</a:t></a:r></a:p></p:txBody></p:sp>'
            % (size, words))


def slide(colour, body):
    return (HEAD + '<p:sld %s><p:cSld><p:bg><p:bgPr><a:solidFill><a:srgbClr val="%s"/></a:solidFill>'
            '<a:effectLst/></p:bgPr></p:bg><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/>'
            '<p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>%s</p:spTree></p:cSld>'
            '<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>' % (NS, colour, body))


class Deck:
    def __init__(self):
        self.slides = []    # (part name, bytes) named by the slide list
        self.others = []    # (part name, bytes) nothing names

    def write(self, out):
        with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
            types = (HEAD + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                     '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                     '<Default Extension="xml" ContentType="application/xml"/>'
                     '<Override PartName="/ppt/presentation.xml" ContentType="application/'
                     'vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/>')
            for name, _ in self.slides:
                types += ('<Override PartName="/%s" ContentType="application/'
                          'vnd.openxmlformats-officedocument.presentationml.slide+xml"/>' % name)
            z.writestr('[Content_Types].xml', types + '</Types>')
            z.writestr('_rels/.rels', HEAD + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                       'relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
                       'officeDocument/2006/relationships/officeDocument" Target="ppt/presentation.xml"/>'
                       '</Relationships>')
            z.writestr('docProps/core.xml', HEAD + '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/'
                       'package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/">'
                       '<dc:creator>Test Deck</dc:creator></cp:coreProperties>')
            ids = ''.join('<p:sldId id="%d" r:id="rId%d"/>' % (256 + i, i + 2) for i in range(len(self.slides)))
            z.writestr('ppt/presentation.xml', HEAD + '<p:presentation %s><p:sldIdLst>%s</p:sldIdLst>'
                       '<p:sldSz cx="9144000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/>'
                       '</p:presentation>' % (NS, ids))
            rels = ''.join('<Relationship Id="rId%d" Type="%s" Target="%s"/>' % (i + 2, SLIDE_TYPE, name[4:])
                           for i, (name, _) in enumerate(self.slides))
            z.writestr('ppt/_rels/presentation.xml.rels', HEAD + '<Relationships xmlns="http://schemas.'
                       'openxmlformats.org/package/2006/relationships">%s</Relationships>' % rels)
            for name, data in self.slides + self.others:
                if callable(data):
                    data(z, name)
                else:
                    z.writestr(name, data)


def colours_deck():
    deck = Deck()
    for i, (colour, words) in enumerate(COLOURS):
        deck.slides.append(('ppt/slides/slide%d.xml' % (i + 1), slide(colour, text_box(words))))
    return deck


def padded_slide(size):
    start = HEAD + '<p:sld %s><p:cSld><p:spTree>' % NS
    end = '</p:spTree></p:cSld></p:sld>'
    return start + ' ' * max(0, size - len(start) - len(end)) + end


class RepeatingDeflate:
    """Deflates what zipfile writes, each piece as a block of its own; the
    blank chunk of the bomb is deflated once and its bytes repeated."""

    def __init__(self, chunk):
        self.chunk = chunk
        self.chunk_bytes = None

    @staticmethod
    def block(data):
        c = zlib.compressobj(9, zlib.DEFLATED, -15)
        return c.compress(data) + c.flush(zlib.Z_FULL_FLUSH)

    def compress(self, data):
        if data is self.chunk:
            if self.chunk_bytes is None:
                self.chunk_bytes = self.block(data)
            return self.chunk_bytes
        return self.block(data)

    def flush(self):
        return zlib.compressobj(9, zlib.DEFLATED, -15).flush(zlib.Z_FINISH)


def bomb_entry(z, name):
    # 4 GiB of blanks inside a slide, in a package of a few megabytes.
    info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
    info.compress_type = zipfile.ZIP_DEFLATED
    chunk = b' ' * (1 << 24)
    original = zipfile._get_compressor
    zipfile._get_compressor = lambda *args: RepeatingDeflate(chunk)
    try:
        with z.open(info, 'w', force_zip64=True) as f:
            f.write((HEAD + '<p:sld %s><p:cSld><p:spTree>' % NS).encode())
            for _ in range(256):
                f.write(chunk)
            f.write(b'</p:spTree></p:cSld></p:sld>')
    finally:
        zipfile._get_compressor = original


def spin_slide():
    # A table of 300 x 300 cells: laying it out keeps the converter busy for
    # minutes, in a package of a few kilobytes.
    cell = ('<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>x</a:t></a:r></a:p></a:txBody>'
            '<a:tcPr/></a:tc>')
    rows = ''.join('<a:tr h="10000">' + cell * 300 + '</a:tr>' for _ in range(300))
    table = ('<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="3" name="Table"/><p:cNvGraphicFramePr/><p:nvPr/>'
             '</p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="9000000" cy="6000000"/></p:xfrm>'
             '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl>'
             '<a:tblPr/><a:tblGrid>%s</a:tblGrid>%s</a:tbl></a:graphicData></a:graphic></p:graphicFrame>'
             % ('<a:gridCol w="10000"/>' * 300, rows))
    return slide('404040', table)


def main(argv):
    kind, out = argv[1], argv[2]
    if kind == 'colours':
        deck = colours_deck()
    elif kind == 'slides':
        count, size, named = int(argv[3]), int(argv[4]), argv[5] == 'named'
        deck = colours_deck()
        for i in range(count):
            entry = ('ppt/slides/slide%d.xml' % (100 + i), padded_slide(size))
            (deck.slides if named else deck.others).append(entry)
    elif kind == 'bomb':
        deck = colours_deck()
        deck.slides[1] = (deck.slides[1][0], bomb_entry)
    elif kind == 'spin':
        deck = colours_deck()
        deck.slides[1] = (deck.slides[1][0], spin_slide())
    else:
        sys.exit('unknown deck kind: ' + kind)
    deck.write(out)


if __name__ == '__main__':
    main(sys.argv)
