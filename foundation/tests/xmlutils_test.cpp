/*
 * Builds, saves and reloads small documents through the XML wrapper, then loads texts that declare
 * entities or are malformed. Callers pass UTF-16 to the wrapper, while the saved text and the
 * values read through pugixml are UTF-8, which is why the expected strings spell out bytes.
 */
#include <gtest/gtest.h>

#include "HX.XMLUtils.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(XML, ElementsAndAttributesAreAppendedInOrder) {
  ThxXMLDocument doc;
  pugi::xml_node root = ThxXMLDocument::AddElement(doc.Document(), u"schedule", u"");
  ThxXMLDocument::AddAttribute(root, u"version", u"2");
  ThxXMLDocument::AddAttribute(root, u"name", u"Sunday & \u00FC");
  ThxXMLDocument::AddElement(root, u"item", u"Amazing <Grace>");
  ThxXMLDocument::AddElement(root, u"empty", u"");
  // The exact text matters: markup characters are escaped, an element with empty text closes
  // itself, and attributes keep the order of the calls.
  EXPECT_EQ(doc.SaveToString(),
            "<?xml version=\"1.0\"?>\n"
            "<schedule version=\"2\" name=\"Sunday &amp; \xC3\xBC\">\n"
            "  <item>Amazing &lt;Grace&gt;</item>\n"
            "  <empty />\n"
            "</schedule>\n");
  ThxXMLDocument back;
  ASSERT_TRUE(back.LoadFromString(doc.SaveToString()));
  EXPECT_STREQ(back.DocumentElement().attribute("name").value(), "Sunday & \xC3\xBC");
}

TEST(XML, DocumentTypeDeclarationsLoadButAreNeverProcessed) {
  test::TempDir dir;
  // The file really exists, so an entity that was resolved would bring its text into b and be
  // noticed.
  test::WriteFile(dir.file("secret.txt"), "SECRET");
  const std::string text = "<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE r [<!ENTITY inner \"EXPANDED\"><!ENTITY outer SYSTEM \"file://" +
                           dir.file("secret.txt") + "\">]>\n<r><a>&inner;</a><b>&outer;</b><c>&amp;</c></r>";
  ThxXMLDocument doc;
  ASSERT_TRUE(doc.LoadFromString(text));
  const std::string a = doc.DocumentElement().child("a").text().get();
  const std::string b = doc.DocumentElement().child("b").text().get();
  EXPECT_EQ(a.find("EXPANDED"), std::string::npos) << a;
  EXPECT_EQ(b.find("SECRET"), std::string::npos) << b;
  // The predefined entities are still decoded; just the declared ones stay unexpanded.
  EXPECT_STREQ(doc.DocumentElement().child("c").text().get(), "&");
  EXPECT_EQ(doc.Document().first_child().type(), pugi::node_element);  // no doctype node kept
  EXPECT_FALSE(doc.LoadFromString("<r><unclosed></r>"));
  // After a failed load the previous document is gone too, so no old root can be mistaken for the
  // new one.
  EXPECT_FALSE(doc.DocumentElement());
}

}  // namespace
}  // namespace zv
