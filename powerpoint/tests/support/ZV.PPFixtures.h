// Small PowerPoint files written at run time for the reader tests, the
// probe tests and the bench: a .pptx package from short XML parts and a
// .ppt compound file built through libgsf's writer, both with the same
// three slides, plus the damaged variants the readers must refuse.
#pragma once

#include <string>

namespace zv::test {

// The author both fixtures carry, and the golden `info` listing of a
// fixture written as "<folder>/fixture.ppt(x)".
extern const char kPPFixtureAuthor[];
std::string PPTXFixtureInfo();
std::string PPTFixtureInfo();

struct PPTXFixtureOptions {
  bool WithoutPresentation = false;  // no "ppt/presentation.xml"
  // The third slide's relationship target; the default resolves inside
  // the package through a "../" step.
  std::string ThirdTarget = "../ppt/slides/slide2.xml";
  // Bytes of filler text in the first slide part (for the bench).
  size_t Padding = 0;
  // Bare one-letter text runs ("<a:t>x</a:t>") after the first slide's
  // words.
  size_t TextRuns = 0;
  // Slide entries after the three; the first ExtraSlideRelationships of
  // them have a relationship of their own that names the second slide's
  // part.
  size_t ExtraSlideIds = 0;
  size_t ExtraSlideRelationships = 0;
};
void WritePPTXFixture(const std::string& FileName, const PPTXFixtureOptions& Options = {});
// The XML of the first slide part, with a transition, timing and two build lists.
std::string PPTXSlideXML(size_t Padding = 0, size_t TextRuns = 0);

struct PPTFixtureOptions {
  bool CyclicEdits = false;      // the user edit names itself as the previous one
  bool CountsPastStream = false; // the persist directory entry counts past its atom
  bool Encrypted = false;        // another "Current User" magic
  bool LengthsPastStream = false; // the document container and a text atom reach past the stream
};
void WritePPTFixture(const std::string& FileName, const PPTFixtureOptions& Options = {});

// Not a zip archive, not a compound file.
void WriteJunkFile(const std::string& FileName);

// Names the program ExePath in the key store as PowerPoint's automation
// server (version 16), as an installed PowerPoint would.
void NameFullPowerPoint(const std::string& ExePath);

}  // namespace zv::test
