/*
 * Builds and runs the modal dialog for spelling options, the dictionaries in use and the word
 * lists of a custom dictionary. ConfigurationAvailable copies the connector's dictionary lists
 * into the dialog, the handlers change those copies, and OKClick writes them back together with
 * the options. Word edits go directly to the opened custom dictionary, and creating or deleting a
 * dictionary is passed to the connector at once, without waiting for OK. LoadDictionaries rebuilds
 * the combos and the check list from the copies, and LoadCustomForEditing feeds the three word
 * pages.
 */
#include "HXform.SpellCheckConfig.VCL.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <filesystem>

#include "HX.AdvEditSpeller.h"
#include "HX.FileDialogs.h"
#include "HX.MessageDlg.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.RichEdit.VCL.h"
#include "HXform.InputQuery.VCL.h"
#include "Platform.VirtualKeys.h"

namespace zv {

namespace {
constexpr int kLeft = 12, kRowHeight = 22, kBoxWidth = 260;
// The right column ends at 300 + 288 = 588, which leaves the same 12-pixel margin in the 600-pixel
// form as kLeft does.
constexpr int kRight = 300, kRightWidth = 288;
constexpr int kCheckWidth = 18;  // the check box square at the start of a row
constexpr int kWordTop = 236;    // the word-list section

std::u16string Text(const char* Key) { return TaeSpellConfigConnector::String(Key); }

// The additional-dictionaries list: rows with a check box and a kind
// column; a click on the box or the space bar toggles the row.
class TDictionaryListBox : public ThxListBox {
 public:
  using ThxListBox::ThxListBox;
  // Receives the row to toggle. The list box keeps no check state of its own; the handler has to
  // change it and repaint.
  std::function<void(int)> OnToggle;
  std::function<void(int)> OnOpen;  // a double click on a row

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    // The row is looked up before the inherited handler runs, so a selection or scroll change made
    // there cannot alter which row counts as hit.
    const int row = ItemAtPos(TPoint(X, Y), true);
    ThxListBox::MouseDown(Button, Shift, X, Y);
    if (row < 0) return;
    // Positions 0 to 17 belong to the box. A double click there toggles again and never opens the
    // row.
    if (X < kCheckWidth) {
      if (OnToggle) OnToggle(row);
    } else if ((Shift & platform::ssDouble) != 0 && OnOpen) {
      OnOpen(row);
    }
  }
  void KeyPress(char16_t& Key) override {
    if (Key == u' ' && ItemIndex() >= 0 && OnToggle) {
      // A zeroed key counts as handled, and the inherited handler is skipped, so the space does
      // not also act as an ordinary list key.
      Key = 0;
      OnToggle(ItemIndex());
      return;
    }
    ThxListBox::KeyPress(Key);
  }
};

// One line of a list row's cell, cut with an ellipsis.
void DrawCell(ThxCanvas& Canvas, const std::u16string& Text, TRect R) {
  // DT_NOPREFIX keeps an ampersand in a word or file name as a plain character instead of
  // underlining the one after it.
  Canvas.DrawText(Text, R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The hourglass while a list fills.
struct TWaitCursor {
  // Qt keeps override cursors on a stack, so the destructor takes off just this one and nested
  // waits unwind properly, also when filling a list throws.
  TWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TSpellCheckConfigDialogV4::TSpellCheckConfigDialogV4(ThxComponent* AOwner, TaeSpellEngine& Engine)
    : ThxForm(AOwner, false), FDialogControl(std::make_unique<TaeSpellConfigConnector>(Engine)) {
  SetBounds(0, 0, 600, 560);
  // The controls have to exist before ConfigurationAvailable, which sets captions, check marks,
  // lists and positions on them.
  BuildControls();
  InitTheme();
  ConfigurationAvailable();
}

TSpellCheckConfigDialogV4::~TSpellCheckConfigDialogV4() = default;

void TSpellCheckConfigDialogV4::BuildControls() {
  // The order here is the order of the rows on the form. A null key means the caption comes from
  // OptionText; the null box pointer is filled in by the loop below.
  const TOptionBox boxes[] = {
      {soUpcase, "lsConfigIgnoreUppercase", nullptr},       {soNumbers, "lsConfigIgnoreNumbers", nullptr},
      {soHTML, "lsConfigIgnoreHTML", nullptr},              {soInternet, "lsConfigIgnoreInternet", nullptr},
      {soAbbreviations, "lsConfigIgnoreAbbreviations", nullptr}, {soQuoted, "lsConfigIgnoreQuoted", nullptr},
      {soLiveSpelling, nullptr, nullptr},                   {soLiveCorrect, nullptr, nullptr},
      {soDUalCaps, nullptr, nullptr},                       {soRepeated, nullptr, nullptr},
  };
  for (const TOptionBox& b : boxes) {
    auto* box = new ThxCheckBox(this);
    box->SetParent(this);
    FOptionBoxes.push_back(TOptionBox{b.Option, b.Key, box});
  }
  FQuotedLineEdit = new ThxEdit(this);
  FQuotedLineEdit->SetParent(this);
  FQuotedLineEdit->SetText(u">");
  // Labels made here get their text at once and for good, whereas the option boxes and the main
  // buttons wait for ConfigurationAvailable.
  auto label = [this](ThxWinControl* Parent, const char* Key, int L, int T, int W) {
    auto* l = new ThxLabel(this);
    l->SetParent(Parent);
    l->SetBounds(L, T, W, 16);
    l->SetCaption(Text(Key));
    FLabels.push_back(l);
    return l;
  };
  label(this, "lsConfigChooseLanguage", kRight, 8, kRightWidth);
  FLanguageSelectCombo = new ThxComboBox(this);
  FLanguageSelectCombo->SetParent(this);
  FLanguageSelectCombo->SetBounds(kRight, 26, kRightWidth, 22);
  FLanguageSelectCombo->OnSelect = [this](ThxComboBox* c) { LanguageChosen(c->ItemIndex()); };

  label(this, "lsConfigChooseAdditional", kRight, 54, kRightWidth);
  auto* list = new TDictionaryListBox(this);
  list->SetParent(this);
  list->SetBounds(kRight, 72, kRightWidth, 92);
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(18);
  list->OnToggle = [this](int Row) { ToggleEntry(Row); };
  // The row argument is dropped because EditAdditional works on the list's selected row, the same
  // way as for the button and the Enter key.
  list->OnOpen = [this](int) { EditAdditional(); };
  list->OnClick = [this](TCustomListBox*) { AdditionalRowFocused(); };
  list->OnDrawItem = [this](TCustomListBox* Control, int Index, const TRect& Rect, TOwnerDrawState State) {
    ThxCanvas* canvas = Control->Canvas();
    // Rows are drawn from FEntryList, not from the item texts, so both must keep the same order.
    // While LoadDictionaries rebuilds the vector the list still holds its old items; a repaint of
    // a row without an entry is skipped here.
    if (!canvas || Index < 0 || Index >= static_cast<int>(FEntryList.size())) return;
    const TListEntry& entry = FEntryList[static_cast<size_t>(Index)];
    const bool selected = (State & odSelected) != 0;
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = selected ? SystemColor(COLOR_HIGHLIGHT) : SystemColor(COLOR_WINDOW);
    canvas->FillRect(Rect);
    // Centres the 12-pixel box: in an 18-pixel row it starts (18 - 12) / 2 = 3 pixels down. It
    // spans x = 3 to 15, inside the zone that MouseDown treats as the check box, and the 6-pixel
    // mark sits 3 pixels in from each side.
    const int top = Rect.Top + (Rect.Height() - 12) / 2;
    canvas->Brush.Color = SystemColor(COLOR_WINDOW);
    canvas->FillRect(TRect(Rect.Left + 3, top, Rect.Left + 15, top + 12));
    canvas->Brush.Color = SystemColor(COLOR_WINDOWTEXT);
    canvas->FrameRect(TRect(Rect.Left + 3, top, Rect.Left + 15, top + 12));
    if (entry.FChecked) canvas->FillRect(TRect(Rect.Left + 6, top + 3, Rect.Left + 12, top + 9));
    // The control's font is taken afresh for each row, since the grey set for the kind column
    // would otherwise stay on the canvas.
    canvas->Font = Control->Font();
    canvas->Font.Color = selected ? SystemColor(COLOR_HIGHLIGHTTEXT) : SystemColor(COLOR_WINDOWTEXT);
    // A clear brush lets the text sit on the row colour already filled in, the highlight included.
    canvas->Brush.Style = bsClear;
    // The kind column starts at 55 percent of the row. Multiplying before dividing keeps the
    // integer result exact enough: 280 x 11 / 20 = 154.
    const int kindLeft = Rect.Left + Rect.Width() * 11 / 20;
    DrawCell(*canvas, TaeSpellConfigConnector::CustomDisplayName(entry.FName),
             TRect(Rect.Left + kCheckWidth + 2, Rect.Top, kindLeft - 4, Rect.Bottom));
    canvas->Font.Color = SystemColor(COLOR_GRAYTEXT);
    const char* kind = entry.FCustom ? "lsConfigCustomDictionary"
                                     : entry.FMSWordCustom ? "lsConfigMSWordCustomDictionary"
                                                           : "lsConfigLanguageDictionary";
    DrawCell(*canvas, Text(kind), TRect(kindLeft, Rect.Top, Rect.Right - 2, Rect.Bottom));
  };
  list->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState) {
    if (Key == platform::VK_RETURN) {
      Key = 0;
      EditAdditional();
    } else if (Key == platform::VK_DELETE) {
      Key = 0;
      DeleteAdditional();
    }
  };
  // Without this the Enter handled above would be taken by OK as the default button and close the
  // dialog.
  KeepOKDefault(list);
  FAdditionalDictionariesList = list;

  FLocateDictionariesButton = new ThxButton(this);
  FLocateDictionariesButton->SetParent(this);
  FLocateDictionariesButton->SetBounds(kRight, 170, 160, 25);
  FLocateDictionariesButton->OnClick = [this](ThxComponent*) { LocateDictionaries(); };
  FEditAdditionalButton = new ThxButton(this);
  FEditAdditionalButton->SetParent(this);
  FEditAdditionalButton->SetBounds(kRight + kRightWidth - 120, 170, 120, 25);
  FEditAdditionalButton->OnClick = [this](ThxComponent*) { EditAdditional(); };

  label(this, "lsConfigChooseCustomDictionary", kRight, 200, 120);
  FChooseCustomCombo = new ThxComboBox(this);
  FChooseCustomCombo->SetParent(this);
  // The combo gets 288 - 124 - 76 = 88 pixels and ends at x = 512, six pixels short of the button
  // that starts at 518.
  FChooseCustomCombo->SetBounds(kRight + 124, 198, kRightWidth - 124 - 76, 22);
  FChooseCustomCombo->OnSelect = [this](ThxComboBox* c) { CustomChosen(c->ItemIndex()); };
  FNewCustomButton = new ThxButton(this);
  FNewCustomButton->SetParent(this);
  FNewCustomButton->SetBounds(kRight + kRightWidth - 70, 197, 70, 25);
  FNewCustomButton->OnClick = [this](ThxComponent*) { NewCustomClick(); };

  FSpellingErrorsEdit = new ThxRichEdit(this);
  FSpellingErrorsEdit->SetParent(this);
  // These bounds are provisional; PlaceOptionBoxes moves the sample under the last visible option
  // box.
  FSpellingErrorsEdit->SetBounds(kLeft, 160, 270, 60);
  BuildWordPages();
  FOK = new ThxButton(this);
  FOK->SetParent(this);
  FOK->SetBounds(410, 524, 85, 25);
  FOK->SetModalResult(mrOk);
  FOK->SetDefault(true);
  // This handler is what stores the settings; the modal result only ends the dialog. Cancel has no
  // handler, so the working copies are simply dropped with the form.
  FOK->OnClick = [this](ThxComponent*) { OKClick(); };
  FCancelButton = new ThxButton(this);
  FCancelButton->SetParent(this);
  FCancelButton->SetBounds(503, 524, 85, 25);
  FCancelButton->SetModalResult(mrCancel);
}

// Builds the three word pages with one loop. The page kind indexes FWordPages and the string
// tables alike, so wlAdded, wlAutoCorrect and wlExcluded must stay 0, 1 and 2 in the order of
// those tables.
void TSpellCheckConfigDialogV4::BuildWordPages() {
  FModifyLabel = new ThxLabel(this);
  FModifyLabel->SetParent(this);
  FModifyLabel->SetBounds(kLeft, kWordTop, 576, 16);
  const char* tabs[] = {"lsDlgAddedWords", "lsDlgAutoCorrectPairs", "lsDlgExcludedWords"};
  const char* explanations[] = {"lsDlgAddedWordsExplanation", "lsDlgAutoCorrectPairsExplanation",
                                "lsDlgExcludedWordsExplanation"};
  const char* prompts[] = {"lsDlgIgnoreThisWord", "lsDlgReplace", "lsDlgExcludeThisWord"};
  for (int k = wlAdded; k <= wlExcluded; ++k) {
    const auto kind = static_cast<TWordListKind>(k);
    TWordListPage& page = FWordPages[k];
    page.Tab = new ThxButton(this);
    page.Tab->SetParent(this);
    page.Tab->SetBounds(kLeft + k * 124, kWordTop + 20, 120, 24);
    page.Tab->SetCaption(Text(tabs[k]));
    // The kind is captured by value, so each handler stays tied to its own page after the loop has
    // ended.
    page.Tab->OnClick = [this, kind](ThxComponent*) { ShowWordPage(kind); };
    page.Sheet = new ThxPanel(this);
    page.Sheet->SetParent(this);
    // All three sheets share this place; ShowWordPage makes one of them visible at a time.
    page.Sheet->SetBounds(kLeft, kWordTop + 48, 576, 232);
    page.Sheet->SetCaption(u"");
    page.Explanation = new ThxLabel(this);
    page.Explanation->SetParent(page.Sheet);
    page.Explanation->SetBounds(8, 6, 560, 16);
    page.Explanation->SetCaption(Text(explanations[k]));
    // A prompt with its edit; keys go to the page's key handling.
    auto edit = [&](const char* Prompt, int Left) {
      auto* prompt = new ThxLabel(this);
      prompt->SetParent(page.Sheet);
      prompt->SetBounds(Left, 28, 180, 16);
      prompt->SetCaption(Text(Prompt));
      FLabels.push_back(prompt);
      auto* e = new ThxEdit(this);
      e->SetParent(page.Sheet);
      e->SetBounds(Left, 46, 180, 22);
      e->OnKeyDown = [this, kind](ThxWinControl* Sender, uint16_t& Key, TShiftState Shift) {
        WordKeyDown(kind, Sender, Key, Shift);
      };
      KeepOKDefault(e);
      return e;
    };
    page.Edit = edit(prompts[k], 8);
    page.Edit->OnChange = [this, kind](ThxEdit*) { WordEditChanged(kind); };
    // The buttons start 8 pixels after the last edit: 8 + 180 + 8 = 196 with one edit. The second
    // edit takes that place on the auto-correct page and pushes them to 196 + 180 + 8 = 384, where
    // Delete still ends at 561 within the 576-pixel sheet.
    int buttonsLeft = 196;
    if (kind == wlAutoCorrect) {
      // Only this page gets a With edit. Code shared by the pages has to test the pointer or the
      // kind before using it.
      page.With = edit("lsDlgWith", 196);
      page.With->OnChange = [this](ThxEdit*) { WithEditChanged(); };
      buttonsLeft = 384;
    }
    page.Add = new ThxButton(this);
    page.Add->SetParent(page.Sheet);
    page.Add->SetBounds(buttonsLeft, 45, 85, 24);
    page.Add->SetCaption(Text("lsDlgAdd"));
    page.Add->OnClick = [this, kind](ThxComponent*) { WordAddClick(kind); };
    page.Delete = new ThxButton(this);
    page.Delete->SetParent(page.Sheet);
    page.Delete->SetBounds(buttonsLeft + 92, 45, 85, 24);
    page.Delete->SetCaption(Text("lsDlgDelete"));
    page.Delete->OnClick = [this, kind](ThxComponent*) { WordDeleteClick(kind); };
    page.List = new ThxListBox(this);
    page.List->SetParent(page.Sheet);
    page.List->SetBounds(8, 76, 560, 148);
    page.List->OnClick = [this, kind](TCustomListBox*) { WordListClicked(kind); };
    page.List->OnKeyDown = [this, kind](ThxWinControl* Sender, uint16_t& Key, TShiftState Shift) {
      WordKeyDown(kind, Sender, Key, Shift);
    };
    KeepOKDefault(page.List);
    if (kind == wlAutoCorrect) {
      // Two columns, the correction under WithEdit.
      page.List->SetStyle(lbOwnerDrawFixed);
      page.List->SetItemHeight(18);
      page.List->OnDrawItem = [this](TCustomListBox* Control, int Index, const TRect& Rect, TOwnerDrawState State) {
        ThxCanvas* canvas = Control->Canvas();
        // The row is read from the open dictionary rather than from the item texts, so changing a
        // correction needs only a repaint. A repaint with no dictionary open, or for a row beyond
        // the pairs, draws nothing.
        if (!canvas || !FCustomDictionary) return;
        const auto& pairs = FCustomDictionary->AutoCorrections();
        if (Index < 0 || Index >= static_cast<int>(pairs.size())) return;
        const bool selected = (State & odSelected) != 0;
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = selected ? SystemColor(COLOR_HIGHLIGHT) : SystemColor(COLOR_WINDOW);
        canvas->FillRect(Rect);
        canvas->Font = Control->Font();
        canvas->Font.Color = selected ? SystemColor(COLOR_HIGHLIGHTTEXT) : SystemColor(COLOR_WINDOWTEXT);
        canvas->Brush.Style = bsClear;
        const TWordListPage& p = FWordPages[wlAutoCorrect];
        // Both controls lie on the same sheet, so the difference of their left edges is an offset
        // within the list: 196 - 8 = 188 puts the corrections directly below their edit.
        const int column = p.With->Left() - Control->Left();
        DrawCell(*canvas, pairs[static_cast<size_t>(Index)].first,
                 TRect(Rect.Left + 2, Rect.Top, Rect.Left + column - 4, Rect.Bottom));
        DrawCell(*canvas, pairs[static_cast<size_t>(Index)].second,
                 TRect(Rect.Left + column, Rect.Top, Rect.Right - 2, Rect.Bottom));
      };
    }
  }
}

// Takes over the control's OnEnter and OnExit, so a control passed here must not need those two
// events for anything else.
void TSpellCheckConfigDialogV4::KeepOKDefault(ThxWinControl* Control) {
  // Enter belongs to the edit or list that has the focus.
  Control->OnEnter = [this](ThxWinControl*) {
    // FOK is created after these handlers are attached, which is why both of them test it.
    if (FOK) FOK->SetDefault(false);
  };
  Control->OnExit = [this](ThxWinControl*) {
    if (FOK) FOK->SetDefault(true);
  };
}

// Gives null for an option without a row in the table. PlaceOptionBoxes uses the result for
// soQuoted unchecked, so that row has to stay in the table.
ThxCheckBox* TSpellCheckConfigDialogV4::OptionBox(TaeSpellOption Option) const {
  for (const TOptionBox& b : FOptionBoxes)
    if (b.Option == Option) return b.Box;
  return nullptr;
}

void TSpellCheckConfigDialogV4::PlaceOptionBoxes() {
  // Hidden boxes leave no gap: the rows below move up.
  int y = 12;
  const uint32_t available = FDialogControl->AvailableOptions();
  for (const TOptionBox& b : FOptionBoxes) {
    // Availability is a bit mask. With the second option missing, the first box stands at 12 and
    // the third moves up to 34.
    const bool shown = (available & b.Option) != 0;
    b.Box->SetVisible(shown);
    if (!shown) continue;
    b.Box->SetBounds(kLeft, y, kBoxWidth, kRowHeight - 4);
    y += kRowHeight;
  }
  ThxCheckBox* quoted = OptionBox(soQuoted);
  FQuotedLineEdit->SetVisible(quoted->Visible());
  // Top is read after the loop has placed the box, so the edit lands on the same row wherever that
  // row moved to.
  FQuotedLineEdit->SetBounds(kLeft + kBoxWidth + 30, quoted->Top(), 40, kRowHeight - 4);
  // The sample takes the room left above the word-list section, but at least 40 pixels. With six
  // options shown y ends at 12 + 6 x 22 = 144, so the sample starts at 152 and is 236 - 8 - 152 =
  // 76 pixels high.
  FSpellingErrorsEdit->SetBounds(kLeft, y + 8, 270, std::max(40, kWordTop - 8 - (y + 8)));
}

void TSpellCheckConfigDialogV4::ConfigurationAvailable() {
  TaeSpellConfigConnector& c = *FDialogControl;
  // These are copies: the handlers change them freely, and the connector's lists stay as they are
  // until OKClick.
  FMainDictionaries = c.MainDictionaries;
  FCustomDictionaries = c.CustomDictionaries;
  FActiveCustomDictionary = c.ActiveCustomDictionary;
  FCaption = Text("lsSpellingOptions");
  if (QWidget* w = Widget()) w->setWindowTitle(QString::fromStdU16String(FCaption));
  for (const TOptionBox& b : FOptionBoxes) {
    // The text comes from the dialog's own key where there is one, otherwise from the connector by
    // option.
    b.Box->SetCaption(b.Key ? Text(b.Key) : TaeSpellConfigConnector::OptionText(b.Option));
    b.Box->SetCheckedNoChange((c.Options & b.Option) != 0);
  }
  PlaceOptionBoxes();
  FOK->SetCaption(Text("lsDlgOK"));
  FCancelButton->SetCaption(Text("lsDlgCancel"));
  FEditAdditionalButton->SetCaption(Text("lsDlgEdit"));
  FLocateDictionariesButton->SetCaption(Text("lsDlgBrowseForMainButton"));
  FNewCustomButton->SetCaption(Text("lsConfigNewCustomDictionary"));
  FModifyLabel->SetCaption(Text("lsConfigModifyCustomDictionaryLabel"));
  // The sample reads in the dialog's own font (the text's attributes, not
  // the control's font, decide how it is drawn).
  FSpellingErrorsEdit->SetFont(Font());
  const int points = std::max(1, Font().Size(96));
  // The RTF font size counts half points, hence the doubling: a 10-point dialog font gives fs20.
  FSpellingErrorsEdit->SetRTF(u"{\\rtf1{\\fonttbl{\\f0 " + Font().Name + u";}}\\f0\\fs" +
                              Utf8ToUtf16(std::to_string(points * 2)) + u" " +
                              Text("lsConfigSpellingErrorsEdit") + u"}");
  LoadDictionaries();
  AdditionalRowFocused();
  // The options are the first page shown.
  StartLiveSpelling();
  // Comes after LoadDictionaries and opens the active dictionary; an empty name leaves the word
  // pages hidden.
  LoadCustomForEditing(FActiveCustomDictionary);
}

void TSpellCheckConfigDialogV4::StartLiveSpelling() {
  // The sample's speller is made once; later calls leave the existing one and its marks alone.
  if (FSampleSpeller) return;
  // The engine outlives the modal dialog; the sample does not own it.
  std::shared_ptr<TaeSpellEngine> engine(std::shared_ptr<TaeSpellEngine>(), &FDialogControl->Engine());
  FSampleSpeller = std::make_shared<TaeSpellWrap>(engine);
  FSpellingErrorsEdit->SetLiveSpeller(FSampleSpeller);
  // The marks are placed on formatted text: format the sample now rather
  // than when it is first painted.
  FSpellingErrorsEdit->HandleNeeded();
  // The window must exist by this point because the control formats nothing before it does, and
  // the speller must be set before the check, which raises without one.
  FSpellingErrorsEdit->Reformat(true);
  FSpellingErrorsEdit->DoLiveSpellCheck();
}

// Rebuilds both combos and the check list from the files the connector reports and the dialog's
// working copies. The language and the active custom dictionary are shown in their combos and get
// no row, so neither can be unticked in the list.
void TSpellCheckConfigDialogV4::LoadDictionaries() {
  FBuildingLists = true;
  // Clears the flag on every way out, a throw included. While it is set, LanguageChosen,
  // CustomChosen and ToggleEntry return at once, so filling the controls is not taken for a choice
  // by the user.
  struct Done {
    bool& b;
    ~Done() { b = false; }
  } done{FBuildingLists};
  // The selected row is remembered by name, since its number may change, and it has to be read
  // before the entries are cleared.
  const std::u16string focused =
      FAdditionalDictionariesList->ItemIndex() >= 0 &&
              FAdditionalDictionariesList->ItemIndex() < static_cast<int>(FEntryList.size())
          ? FEntryList[static_cast<size_t>(FAdditionalDictionariesList->ItemIndex())].FName
          : std::u16string();
  FEntryList.clear();
  auto listed = [](const std::vector<std::u16string>& List, const std::u16string& Name) {
    return std::find(List.begin(), List.end(), Name) != List.end();
  };
  FLanguageFiles = FDialogControl->AvailableMainDictionaries();
  FLanguageSelectCombo->Items().SetStrings(FLanguageFiles);
  int selected = -1;
  for (size_t i = 0; i < FLanguageFiles.size(); ++i) {
    // The front of FMainDictionaries is the language. With files A, B, C and main dictionaries B,
    // A, the combo selects B and the rows are A, ticked, and C, unticked.
    if (!FMainDictionaries.empty() && FLanguageFiles[i] == FMainDictionaries.front()) {
      selected = static_cast<int>(i);
      continue;
    }
    FEntryList.push_back(TListEntry{listed(FMainDictionaries, FLanguageFiles[i]), false, false, FLanguageFiles[i]});
  }
  FLanguageSelectCombo->SetItemIndex(selected);

  FCustomFiles = FDialogControl->AvailableCustomDictionaries();
  std::vector<std::u16string> names;
  int active = -1;
  for (size_t i = 0; i < FCustomFiles.size(); ++i) {
    // Names are gathered for the active file too, so that a combo index is also an index into
    // FCustomFiles, as CustomChosen relies on.
    names.push_back(TaeSpellConfigConnector::CustomDisplayName(FCustomFiles[i]));
    if (FCustomFiles[i] == FActiveCustomDictionary) {
      active = static_cast<int>(i);
      continue;
    }
    FEntryList.push_back(TListEntry{listed(FCustomDictionaries, FCustomFiles[i]), false, true, FCustomFiles[i]});
  }
  FChooseCustomCombo->Items().SetStrings(names);
  FChooseCustomCombo->SetItemIndex(active);

  std::vector<std::u16string> rows;
  int row = -1;
  for (size_t i = 0; i < FEntryList.size(); ++i) {
    rows.push_back(FEntryList[i].FName);
    // If the remembered name has no row any more, for instance because it became the language, the
    // row stays -1 and nothing is selected.
    if (FEntryList[i].FName == focused) row = static_cast<int>(i);
  }
  FAdditionalDictionariesList->SetItems(rows);
  FAdditionalDictionariesList->SetItemIndex(row);
  // The rebuilt list may have another row selected, or none, so the Edit button is brought into
  // line.
  AdditionalRowFocused();
}

void TSpellCheckConfigDialogV4::ToggleEntry(int Row) {
  if (FBuildingLists || Row < 0 || Row >= static_cast<int>(FEntryList.size())) return;
  TListEntry& entry = FEntryList[static_cast<size_t>(Row)];
  entry.FChecked = !entry.FChecked;
  // The kind of the entry decides which working list its tick belongs to; nothing reaches the
  // connector yet.
  std::vector<std::u16string>& list =
      entry.FCustom ? FCustomDictionaries : entry.FMSWordCustom ? FMSWordCustomDictionaries : FMainDictionaries;
  // Looking the name up first keeps the list free of duplicates when ticking and makes unticking
  // an absent name harmless.
  auto it = std::find(list.begin(), list.end(), entry.FName);
  if (entry.FChecked && it == list.end()) list.push_back(entry.FName);
  // The language itself is never a row, so a main row never removes it.
  if (!entry.FChecked && it != list.end()) list.erase(it);
  // The tick is painted from FEntryList and the item text is unchanged, so a repaint is enough.
  FAdditionalDictionariesList->Invalidate();
}

void TSpellCheckConfigDialogV4::AdditionalRowFocused() {
  const int row = FAdditionalDictionariesList->ItemIndex();
  const bool custom = row >= 0 && row < static_cast<int>(FEntryList.size()) &&
                      (FEntryList[static_cast<size_t>(row)].FCustom || FEntryList[static_cast<size_t>(row)].FMSWordCustom);
  // Without a selected row, or on a language dictionary, there is nothing to edit and the button
  // is off.
  FEditAdditionalButton->SetEnabled(custom);
}

void TSpellCheckConfigDialogV4::EditAdditional() {
  const int row = FAdditionalDictionariesList->ItemIndex();
  // Enter and a double click arrive here without passing through the button's enabled state, so
  // the row and its kind are tested again.
  if (row < 0 || row >= static_cast<int>(FEntryList.size()) || !FEntryList[static_cast<size_t>(row)].FCustom) return;
  LoadCustomForEditing(FEntryList[static_cast<size_t>(row)].FName);
  // The page is looked up only after loading, because LoadCustomForEditing may have switched to
  // another one that has words.
  TWordListPage& page = FWordPages[FShownWordPage];
  if (page.Edit->Visible() && page.Edit->CanFocus()) page.Edit->SetFocus();
}

void TSpellCheckConfigDialogV4::DeleteAdditional() {
  const int row = FAdditionalDictionariesList->ItemIndex();
  if (row < 0 || row >= static_cast<int>(FEntryList.size()) || !FEntryList[static_cast<size_t>(row)].FCustom) return;
  const std::u16string name = FEntryList[static_cast<size_t>(row)].FName;
  // If the dictionary to be deleted is the one being edited, it is let go first. The null pointer
  // is also what later makes the active dictionary load in its place.
  if (name == FCustomDictionaryFilename) {
    FCustomDictionary.reset();
    FCustomDictionaryFilename.clear();
  }
  if (!FDialogControl->DeleteCustomDictionary(name)) return;
  // The name leaves the working list as well, otherwise OKClick would store a dictionary that has
  // been deleted.
  FCustomDictionaries.erase(std::remove(FCustomDictionaries.begin(), FCustomDictionaries.end(), name),
                            FCustomDictionaries.end());
  LoadDictionaries();
  // A dictionary that was being edited and is not the deleted one stays open, with its page and
  // typed text.
  if (!FCustomDictionary) LoadCustomForEditing(FActiveCustomDictionary);
}

void TSpellCheckConfigDialogV4::LocateDictionaries() {
  ThxFileDialogRequest request;
  request.Title = Text("lsDlgBrowseForMainButton");
  // Turns a button caption such as "Browse..." into the title "Browse". The length test leaves a
  // text of three characters or fewer untouched.
  if (request.Title.size() > 3 && request.Title.compare(request.Title.size() - 3, 3, u"...") == 0)
    request.Title.resize(request.Title.size() - 3);
  request.Filter = u"Hunspell dictionaries|*.aff";
  request.InitialDir = FDialogControl->UserFolder();
  request.OverwritePrompt = false;
  ThxFileDialogAnswer answer;
  if (!FileDialogs().Open(request, answer)) return;
  // The user picks one .aff file, but only its folder counts: choosing /dicts/en.aff adds /dicts,
  // and the reload then lists whatever the connector finds.
  const std::string folder = std::filesystem::path(answer.FileName).parent_path().string();
  FDialogControl->AddDictionaryFolder(folder);
  LoadDictionaries();
}

void TSpellCheckConfigDialogV4::LanguageChosen(int Index) {
  if (FBuildingLists || Index < 0 || Index >= static_cast<int>(FLanguageFiles.size())) return;
  const std::u16string chosen = FLanguageFiles[static_cast<size_t>(Index)];
  // Choosing the current language again changes nothing and avoids a rebuild.
  if (!FMainDictionaries.empty() && FMainDictionaries.front() == chosen) return;
  // The first entry is the language being replaced; an empty list has none
  // to replace, and the choice is simply inserted.
  if (!FMainDictionaries.empty()) FMainDictionaries.erase(FMainDictionaries.begin());
  // The chosen language may already be ticked as an additional one and must not appear twice. From
  // A, B, C the choice C first drops A, then removes C, and ends as C, B.
  FMainDictionaries.erase(std::remove(FMainDictionaries.begin(), FMainDictionaries.end(), chosen),
                          FMainDictionaries.end());
  FMainDictionaries.insert(FMainDictionaries.begin(), chosen);
  // The rebuild gives the replaced language a row of its own, unticked, and takes away the row of
  // the chosen one.
  LoadDictionaries();
}

void TSpellCheckConfigDialogV4::CustomChosen(int Index) {
  if (FBuildingLists || Index < 0 || Index >= static_cast<int>(FCustomFiles.size())) return;
  FActiveCustomDictionary = FCustomFiles[static_cast<size_t>(Index)];
  // The rebuild replaces FCustomFiles, so the name is kept in the member first and the load below
  // reads it from there. The dictionary that was active before gets its row back, ticked if it is
  // still in FCustomDictionaries.
  LoadDictionaries();
  LoadCustomForEditing(FActiveCustomDictionary);
}

// Returns false only when the connector turns the name down; a dictionary that already exists
// counts as success.
bool TSpellCheckConfigDialogV4::NewCustom(const std::u16string& Name) {
  std::u16string file;
  bool existed = false;
  if (!FDialogControl->NewCustomDictionary(Name, file, existed)) return false;
  if (!existed) {
    // A new dictionary becomes the active one and is also entered as in use. Both are set before
    // the reload, which reads them.
    FActiveCustomDictionary = file;
    if (std::find(FCustomDictionaries.begin(), FCustomDictionaries.end(), file) == FCustomDictionaries.end())
      FCustomDictionaries.push_back(file);
    LoadDictionaries();
    LoadCustomForEditing(FActiveCustomDictionary);
    if (FChooseCustomCombo->CanFocus()) FChooseCustomCombo->SetFocus();
    return true;
  }
  // An existing dictionary is only selected in the combo.
  auto it = std::find(FCustomFiles.begin(), FCustomFiles.end(), file);
  if (it != FCustomFiles.end()) FChooseCustomCombo->SetItemIndex(static_cast<int>(it - FCustomFiles.begin()));
  return true;
}

void TSpellCheckConfigDialogV4::NewCustomClick() {
  std::u16string name;
  // Cancelling the question ends quietly; the warning is kept for a name that NewCustom refuses.
  if (!hxInputQuery(Text("lsDlgNewCustomDictionaryTitle"), Text("lsDlgNewCustomDictionaryPrompt"), name)) return;
  if (!NewCustom(name))
    ThxMessageDlg::hxMessageDlg(Text("lsConfigBadCustomDictionaryName"), mtWarning, {mbOK}, 0, mrOk);
}

// Word-list pages.

int TSpellCheckConfigDialogV4::WordCount(TWordListKind Kind) const {
  // No open dictionary counts as empty lists, which lets the callers loop and compare without
  // testing the pointer.
  if (!FCustomDictionary) return 0;
  switch (Kind) {
    case wlAdded: return static_cast<int>(FCustomDictionary->AddedWords().size());
    case wlAutoCorrect: return static_cast<int>(FCustomDictionary->AutoCorrections().size());
    case wlExcluded: return static_cast<int>(FCustomDictionary->ExcludedWords().size());
  }
  return 0;
}

std::u16string TSpellCheckConfigDialogV4::WordAt(TWordListKind Kind, int Index) const {
  // With no dictionary open the count is 0 and every index is rejected, so the lookups below do
  // not run on a null pointer.
  if (Index < 0 || Index >= WordCount(Kind)) return std::u16string();
  const auto i = static_cast<size_t>(Index);
  switch (Kind) {
    case wlAdded: return FCustomDictionary->AddedWords()[i];
    // A pair is known by its first part, the text to be replaced; the correction is fetched
    // separately where it is needed.
    case wlAutoCorrect: return FCustomDictionary->AutoCorrections()[i].first;
    case wlExcluded: return FCustomDictionary->ExcludedWords()[i];
  }
  return std::u16string();
}

void TSpellCheckConfigDialogV4::LoadCustomForEditing(const std::u16string& FileName) {
  // Asking for the dictionary that is already open keeps the page, the selection and any
  // half-typed word.
  if (FCustomDictionary && FileName == FCustomDictionaryFilename) return;
  // An empty name and a failed opening end alike with a null pointer; the pages and their tabs are
  // then hidden.
  FCustomDictionary = FileName.empty() ? nullptr : FDialogControl->OpenCustomDictionary(FileName);
  FCustomDictionaryFilename = FCustomDictionary ? FileName : std::u16string();
  const bool exists = FCustomDictionary != nullptr;
  FModifyLabel->SetCaption(Text("lsConfigModifyCustomDictionaryLabel") +
                           (exists ? u" " + TaeSpellConfigConnector::CustomDisplayName(FileName) : u""));
  FModifyLabel->SetVisible(exists);
  for (TWordListPage& page : FWordPages) {
    page.Tab->SetVisible(exists);
    page.Sheet->SetVisible(false);
    // Every list must be emptied, not only the visible one: ShowWordPage fills a list only when it
    // has no rows, so leftovers would show the previous dictionary's words.
    page.List->Clear();
    page.Edit->SetTextNoChange(u"");
    if (page.With) page.With->SetTextNoChange(u"");
  }
  if (!exists) return;
  TWordListKind kind = FShownWordPage;
  // The current page stays if it has words; otherwise the longest list is chosen and a tie for
  // first place goes to the added words. Counts of 0, 5 and 2 open the pairs, 0, 3 and 3 the added
  // words.
  if (WordCount(kind) == 0) {
    const int added = WordCount(wlAdded), pairs = WordCount(wlAutoCorrect), excluded = WordCount(wlExcluded);
    kind = pairs > added && pairs > excluded ? wlAutoCorrect : excluded > added && excluded > pairs ? wlExcluded : wlAdded;
  }
  ShowWordPage(kind);
}

void TSpellCheckConfigDialogV4::FillWordList(TWordListKind Kind) {
  TWordListPage& page = FWordPages[Kind];
  TWaitCursor wait;
  // Both buttons are off while the list is replaced; the callers decide afterwards which of them
  // applies.
  page.Add->SetEnabled(false);
  page.Delete->SetEnabled(false);
  std::vector<std::u16string> rows;
  // Rows follow the dictionary's own order, so a list index can be handed directly to WordAt.
  for (int i = 0, n = WordCount(Kind); i < n; ++i) rows.push_back(WordAt(Kind, i));
  page.List->SetItems(rows);
}

void TSpellCheckConfigDialogV4::ShowWordPage(TWordListKind Kind) {
  if (!FCustomDictionary) return;
  FShownWordPage = Kind;
  for (int k = wlAdded; k <= wlExcluded; ++k) FWordPages[k].Sheet->SetVisible(k == Kind);
  TWordListPage& page = FWordPages[Kind];
  // A page is filled when it is first shown, which spares the work for long lists nobody looks at.
  if (page.List->Count() == 0) FillWordList(Kind);
  // Brings the selection and the buttons into line with whatever the page's edit holds.
  WordEditChanged(Kind);
}

// Derives the page's selection and the state of Add and Delete from the typed word. Typing,
// switching pages and adding go through here, so the rule for what may be added or deleted is
// applied the same way each time.
void TSpellCheckConfigDialogV4::WordEditChanged(TWordListKind Kind) {
  TWordListPage& page = FWordPages[Kind];
  if (!FCustomDictionary) {
    page.Add->SetEnabled(false);
    page.Delete->SetEnabled(false);
    return;
  }
  const std::u16string word = page.Edit->Text();
  int found = -1;
  // The search stops at the first exact match, and an empty edit matches nothing.
  for (int i = 0, n = WordCount(Kind); i < n && found < 0 && !word.empty(); ++i)
    if (WordAt(Kind, i) == word) found = i;
  if (found >= 0) {
    // A word already in the list is selected, so it can be deleted but not added a second time.
    page.List->SetItemIndex(found);
    page.Add->SetEnabled(false);
    page.Delete->SetEnabled(true);
    return;
  }
  page.List->SetItemIndex(-1);
  page.Delete->SetEnabled(false);
  // A new entry needs a valid word that the dictionary does not contain yet; a pair also needs a
  // non-empty correction.
  page.Add->SetEnabled(TaeCustomDictionary::ValidWord(word) && !FCustomDictionary->Contains(word) &&
                       (Kind != wlAutoCorrect || !page.With->Text().empty()));
}

void TSpellCheckConfigDialogV4::WithEditChanged() {
  TWordListPage& page = FWordPages[wlAutoCorrect];
  const int focused = page.List->ItemIndex();
  // When the selected pair is the one named in the word edit, typing changes its correction in
  // place. Otherwise the text belongs to a pair not yet added and only the buttons are updated.
  if (FCustomDictionary && focused >= 0 && WordAt(wlAutoCorrect, focused) == page.Edit->Text()) {
    // The list paints the corrections from the dictionary, so an accepted change needs a repaint
    // and no refill.
    if (FCustomDictionary->SetCorrection(page.Edit->Text(), page.With->Text())) page.List->Invalidate();
    return;
  }
  WordEditChanged(wlAutoCorrect);
}

void TSpellCheckConfigDialogV4::WordAddClick(TWordListKind Kind) {
  TWordListPage& page = FWordPages[Kind];
  // The button's state carries the rules worked out in WordEditChanged, so a disabled Add stops
  // the entry here too.
  if (!FCustomDictionary || !page.Add->Enabled()) return;
  const std::u16string word = page.Edit->Text();
  bool accepted = false;
  switch (Kind) {
    case wlAdded: accepted = FCustomDictionary->Add(word); break;
    case wlAutoCorrect: accepted = FCustomDictionary->AddAutoCorrect(word, page.With->Text()); break;
    case wlExcluded: accepted = FCustomDictionary->Exclude(word); break;
  }
  // When the dictionary turns the entry down the list is unchanged and is not refilled.
  if (accepted) FillWordList(Kind);
  WordEditChanged(Kind);  // selects the new entry; Add is disabled again
}

// Selects a row and copies its word, and for a pair its correction, into the edits. A negative
// index only clears the selection and keeps the typed text; any other index must be below
// WordCount, since the correction is fetched without a range check.
void TSpellCheckConfigDialogV4::SelectWordEntry(TWordListKind Kind, int Index) {
  TWordListPage& page = FWordPages[Kind];
  page.List->SetItemIndex(Index);
  if (Index < 0) return;
  page.Edit->SetTextNoChange(WordAt(Kind, Index));
  if (Kind == wlAutoCorrect)
    page.With->SetTextNoChange(FCustomDictionary->AutoCorrections()[static_cast<size_t>(Index)].second);
}

void TSpellCheckConfigDialogV4::WordDeleteClick(TWordListKind Kind) {
  TWordListPage& page = FWordPages[Kind];
  const int index = page.List->ItemIndex();
  if (!FCustomDictionary || index < 0 || index >= WordCount(Kind)) return;
  // Entries are removed by their text, so the word is read while the index still points at it.
  const std::u16string word = WordAt(Kind, index);
  bool removed = false;
  switch (Kind) {
    case wlAdded: removed = FCustomDictionary->Remove(word); break;
    case wlAutoCorrect: removed = FCustomDictionary->RemoveAutoCorrect(word); break;
    case wlExcluded: removed = FCustomDictionary->RemoveExcluded(word); break;
  }
  if (!removed) return;
  FillWordList(Kind);
  // The row that moved up is next, or the new last one: deleting row 4 of five gives min(4, 3) =
  // 3, and deleting the only row gives min(0, -1) = -1, meaning none.
  const int next = std::min(index, WordCount(Kind) - 1);
  // The single-column lists select the entry now at that place only when it
  // is not the first; the pairs always do.
  if (next >= 0 && (Kind == wlAutoCorrect || index > 0)) {
    SelectWordEntry(Kind, next);
    WordEditChanged(Kind);
  } else {
    page.List->SetItemIndex(-1);
    page.Delete->SetEnabled(false);
    // The edit may still hold the word just deleted. Since the dictionary no longer has it, the
    // usual test can enable Add and the word can be put back.
    page.Add->SetEnabled(TaeCustomDictionary::ValidWord(page.Edit->Text()) &&
                         !FCustomDictionary->Contains(page.Edit->Text()) &&
                         (Kind != wlAutoCorrect || !page.With->Text().empty()));
  }
}

void TSpellCheckConfigDialogV4::WordListClicked(TWordListKind Kind) {
  TWordListPage& page = FWordPages[Kind];
  const int index = page.List->ItemIndex();
  if (index < 0) {
    WordEditChanged(Kind);
    return;
  }
  SelectWordEntry(Kind, index);
  // The entry comes from the list itself, so it can be deleted and not added; no search is needed.
  page.Add->SetEnabled(false);
  page.Delete->SetEnabled(true);
}

void TSpellCheckConfigDialogV4::WordKeyDown(TWordListKind Kind, ThxWinControl* Sender, uint16_t& Key,
                                            uint16_t Shift) {
  TWordListPage& page = FWordPages[Kind];
  if (Key == platform::VK_TAB && (Shift & platform::ssCtrl) != 0) {
    // Ctrl+Tab moves between the word-list pages.
    const int step = (Shift & platform::ssShift) != 0 ? 2 : 1;
    // Two steps forward among three pages are one step back without a negative remainder: from
    // page 0, Ctrl+Shift+Tab gives (0 + 2) % 3 = 2, and Ctrl+Tab from page 2 gives 0.
    const auto next = static_cast<TWordListKind>((Kind + step) % 3);
    Key = 0;
    ShowWordPage(next);
    if (FWordPages[next].Edit->CanFocus()) FWordPages[next].Edit->SetFocus();
    return;
  }
  // Delete removes an entry only when the list has the focus; in the edits it passes through as an
  // ordinary editing key.
  if (Sender == page.List) {
    if (Key == platform::VK_DELETE) {
      Key = 0;
      WordDeleteClick(Kind);
    }
    return;
  }
  if (Key != platform::VK_RETURN) return;
  // Enter is used up even when Add is disabled, so it does nothing further.
  Key = 0;
  // On the auto-correct page Enter in the word edit moves on to the correction, and Enter there
  // adds the pair. The other pages have no second edit and add at once.
  if (Sender == page.Edit && page.With) {
    if (page.With->CanFocus()) page.With->SetFocus();
    return;
  }
  if (page.Add->Enabled()) WordAddClick(Kind);
}

void TSpellCheckConfigDialogV4::OKClick() {
  TaeSpellConfigConnector& c = *FDialogControl;
  if (c.MainDictionaries != FMainDictionaries) c.MainDictionaries = FMainDictionaries;
  if (c.CustomDictionaries != FCustomDictionaries) c.CustomDictionaries = FCustomDictionaries;
  c.ActiveCustomDictionary = FActiveCustomDictionary;
  // The mask is built from all boxes, hidden ones included. Those still hold what
  // ConfigurationAvailable read, so an unavailable option keeps its setting.
  uint32_t options = 0;
  for (const TOptionBox& b : FOptionBoxes)
    if (b.Box->Checked()) options |= b.Option;
  c.Options = options;
  // Saving comes last, once the lists, the active dictionary and the options are all in the
  // connector.
  c.Save();
}

void ShowSpellCheckConfigDialog(TaeSpellEngine& Engine) {
  TSpellCheckConfigDialogV4 dialog(nullptr, Engine);
  // The modal result is not needed: OKClick has already saved by the time this returns, and the
  // dialog with its connector goes at the end of the scope.
  dialog.ShowModal();
}

// Puts the function into a hook of the speller, so code holding only TaeSpellWrap can open the
// dialog without knowing this form. It has to be called before the hook is first used.
void RegisterSpellCheckConfigDialog() { TaeSpellWrap::ConfigDialog = &ShowSpellCheckConfigDialog; }

}  // namespace zv
