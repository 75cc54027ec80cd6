// The forms layer on its headless realisation: event routing by name, the
// general error display, texts and the change event, and the window
// descriptions themselves.
#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms.h"
#include "headless.h"
#include "main_window.h"
#include "scripted_message_boxes.h"
#include "support_dialog.h"

namespace km4::testing {
// Readable failures: a box as its caption, flags and text.
static void PrintTo(const ShownBox& box, std::ostream* out) {
  *out << "{\"" << box.caption << "\", 0x" << std::hex << box.flags << std::dec << ", \"" << box.text
       << "\"}";
}
}  // namespace km4::testing

namespace km4::forms {
namespace {

using km4::testing::ScriptedMessageBoxes;
using km4::testing::ShownBox;

TEST(WithFullStop, AddsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"", ""},
      {"Access is denied", "Access is denied."},
      {"Version 9", "Version 9."},
      {"Already stopped.", "Already stopped."},
      {"Invalid data type for 'EXE Path'", "Invalid data type for 'EXE Path'"},
      {"Out of memory (heap)", "Out of memory (heap)"},
      {"Stopped!", "Stopped!"},
      {"Path C:\\", "Path C:\\."},       // the backslash sorts after the full stop
      {"a:", "a:."},
      {"a-", "a-"},                      // '-' sorts before '.'
      {"エラー", "エラー."},             // any character beyond ASCII sorts after it
  };
  for (const Case& c : cases) EXPECT_EQ(WithFullStop(c.text), c.expected) << c.text;
}

// A small form of the layer's own, independent of the tools' windows.
constexpr std::array<ControlDescription, 4> kProbeControls{{
    {"Box", ControlKind::GroupBox, "", Bounds{8, 8, 200, 80}, 0, false, true, {"枠", " Frame "}, ""},
    {"Edit_Path", ControlKind::Edit, "Box", Bounds{8, 16, 120, 20}, 0, true, true, {"", std::nullopt},
     "Edit_PathChange"},
    {"Button_Go", ControlKind::Button, "Box", Bounds{136, 16, 50, 25}, 1, true, true, {"実行", "Go"},
     "Button_GoClick"},
    {"Button_Keep", ControlKind::Button, "", Bounds{8, 96, 60, 25}, 1, true, true,
     {"そのまま", std::nullopt}, "Button_GoClick"},
}};
constexpr std::array<std::string_view, 3> kProbeEnglishOrder{"Button_Go", "", "Box"};
const FormDescription kProbeDescription{"TProbe", {"試験", "Probe"}, 220, 130, Border::Single, true, kFormFont,
                          kProbeControls, kProbeEnglishOrder, "ProbeShow", "ProbeCloseQuery"};

struct ProbeFixture : ::testing::Test {
  ScriptedMessageBoxes boxes;
  HeadlessApplication application{boxes};
  Events events{application};
  std::vector<std::string> raised;
  bool allowClose = true;

  void BindAll() {
    events.Bind("ProbeShow", [this] { raised.push_back("ProbeShow"); });
    events.Bind("Edit_PathChange", [this] { raised.push_back("Edit_PathChange"); });
    events.Bind("Button_GoClick", [this] { raised.push_back("Button_GoClick"); });
    events.BindQuery("ProbeCloseQuery", [this] {
      raised.push_back("ProbeCloseQuery");
      return allowClose;
    });
  }
  HeadlessForm& Create() {
    form = application.CreateForm(kProbeDescription, events);
    return static_cast<HeadlessForm&>(*form);
  }
  std::unique_ptr<Form> form;
};

TEST_F(ProbeFixture, AFormWhoseHandlerIsNotBoundIsRefused) {
  events.Bind("ProbeShow", [] {});
  events.Bind("Button_GoClick", [] {});
  events.BindQuery("ProbeCloseQuery", [] { return true; });
  // Edit_PathChange is missing.
  EXPECT_THROW(application.CreateForm(kProbeDescription, events), std::logic_error);
}

TEST_F(ProbeFixture, EventsReachTheHandlerTheDescriptionNames) {
  BindAll();
  HeadlessForm& probe = Create();
  EXPECT_FALSE(probe.Click("Button_Go")) << "a hidden form takes no clicks";
  probe.Show();
  EXPECT_TRUE(probe.Click("Button_Go"));
  EXPECT_TRUE(probe.Click("Button_Keep"));
  EXPECT_EQ(raised, (std::vector<std::string>{"ProbeShow", "Button_GoClick", "Button_GoClick"}));

  probe["Button_Go"].SetEnabled(false);
  EXPECT_FALSE(probe.Click("Button_Go"));
  EXPECT_FALSE(probe.Click("Edit_Path")) << "an edit box is no button";
  EXPECT_EQ(raised.size(), 3u);
}

TEST_F(ProbeFixture, OnlyAChangedTextRaisesTheChangeEvent) {
  BindAll();
  HeadlessForm& probe = Create();
  probe.Show();
  raised.clear();
  probe["Edit_Path"].SetAnsiText("");  // the box is empty already
  EXPECT_TRUE(raised.empty());
  probe["Edit_Path"].SetAnsiText("C:\\Sim");
  probe["Edit_Path"].SetAnsiText("C:\\Sim");
  EXPECT_TRUE(probe.Type("Edit_Path", "C:\\Sim"));
  EXPECT_EQ(raised, std::vector<std::string>{"Edit_PathChange"});
  EXPECT_TRUE(probe.Type("Edit_Path", ""));
  EXPECT_EQ(raised.size(), 2u);
  EXPECT_EQ(probe["Edit_Path"].AnsiText(), "");

  probe["Edit_Path"].SetEnabled(false);
  EXPECT_FALSE(probe.Type("Edit_Path", "D:\\"));
  EXPECT_EQ(probe["Edit_Path"].Text(), "");
  // A button's caption has no change event.
  probe["Button_Go"].SetText("Run");
  EXPECT_EQ(raised.size(), 2u);
}

TEST_F(ProbeFixture, AnErrorLeavingAHandlerGoesToTheGeneralErrorDisplayAndTheProgramGoesOn) {
  BindAll();
  events.Bind("Button_GoClick", [] { throw std::runtime_error("The device is not ready"); });
  application.SetTitle("Setup Tool (Vol.4)");
  HeadlessForm& probe = Create();
  probe.Show();
  EXPECT_TRUE(probe.Click("Button_Go"));
  EXPECT_TRUE(probe.Click("Button_Go"));
  ShownBox expected{"The device is not ready.", "Setup Tool (Vol.4)", kMbIconError | kMbOk};
  EXPECT_EQ(boxes.shown, (std::vector<ShownBox>{expected, expected}));
  EXPECT_FALSE(application.Terminated());
}

TEST_F(ProbeFixture, TheCloseQueryDecidesAndAnErrorInItRefusesTheClose) {
  BindAll();
  HeadlessForm& probe = Create();
  probe.Show();
  allowClose = false;
  EXPECT_FALSE(probe.RequestClose());
  EXPECT_TRUE(probe.visible());

  events.BindQuery("ProbeCloseQuery", []() -> bool { throw std::runtime_error("Busy)"); });
  EXPECT_FALSE(probe.RequestClose());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Busy)");

  events.BindQuery("ProbeCloseQuery", [] { return true; });
  EXPECT_TRUE(probe.RequestClose());
  EXPECT_TRUE(probe.closed());
  EXPECT_FALSE(probe.Click("Button_Go"));
}

TEST_F(ProbeFixture, AQuitRequestEndsTheServiceOfEvents) {
  BindAll();
  HeadlessForm& probe = Create();
  probe.Show();
  raised.clear();
  application.Terminate();
  EXPECT_TRUE(application.quitPosted);
  EXPECT_GE(application.processMessagesCalls, 1) << "pending messages are processed at once";
  EXPECT_TRUE(application.Terminated());
  probe.Click("Button_Go");
  probe.Type("Edit_Path", "C:\\");
  EXPECT_TRUE(raised.empty());
  // No close request reaches the form.
  EXPECT_TRUE(probe.visible());
}

TEST_F(ProbeFixture, RunReturnsAtOnceWhenTheApplicationIsAlreadyEnding) {
  BindAll();
  HeadlessForm& probe = Create();
  bool served = false;
  application.session = [&](HeadlessForm&) { served = true; };
  application.Terminate();
  application.Run(probe);
  EXPECT_FALSE(served);
  EXPECT_FALSE(probe.visible());
  EXPECT_TRUE(raised.empty()) << "not even the show event";
}

TEST_F(ProbeFixture, EnglishTextsAreSetInTheDescribedOrderAndJapaneseKeepsTheStoredOnes) {
  BindAll();
  HeadlessForm& probe = Create();
  ApplyLanguage(probe, Language::Japanese);
  EXPECT_TRUE(application.textLog.empty());
  EXPECT_EQ(probe.Caption(), "試験");

  ApplyLanguage(probe, Language::English);
  using Set = HeadlessApplication::TextSet;
  EXPECT_EQ(application.textLog, (std::vector<Set>{{"TProbe.Button_Go", "Go"},
                                                   {"TProbe", "Probe"},
                                                   {"TProbe.Box", " Frame "}}));
  EXPECT_EQ(probe["Button_Keep"].Text(), "そのまま") << "no English text: the stored one stays";
}

TEST_F(ProbeFixture, AModalFormGivesItsResultAndTheCloseBoxGivesCancel) {
  BindAll();
  HeadlessForm& probe = Create();
  application.whileModal = [](HeadlessForm& shown) {
    EXPECT_TRUE(shown.visible());
    shown.SetModalResult(kModalOk);
  };
  EXPECT_EQ(probe.ShowModal(), kModalOk);
  EXPECT_FALSE(probe.visible());
  application.whileModal = [](HeadlessForm&) {};  // the user closes it by its close box
  EXPECT_EQ(probe.ShowModal(), kModalCancel);
  EXPECT_EQ(probe.modalShows(), 2);
}

// The tools' descriptions: every parent exists and is a group box, every
// control lies inside its parent, tab orders are unique within a parent, and
// the English order names only what has an English text.
void CheckDescription(const FormDescription& description) {
  SCOPED_TRACE(std::string(description.className));
  std::set<std::pair<std::string_view, int>> tabOrders;
  for (const ControlDescription& control : description.controls) {
    SCOPED_TRACE(std::string(control.name));
    int width = description.clientWidth, height = description.clientHeight;
    if (!control.parent.empty()) {
      const ControlDescription& parent = FindControl(description, control.parent);
      EXPECT_EQ(parent.kind, ControlKind::GroupBox);
      width = parent.bounds.width;
      height = parent.bounds.height;
    }
    EXPECT_GE(control.bounds.left, 0);
    EXPECT_GE(control.bounds.top, 0);
    EXPECT_LE(control.bounds.left + control.bounds.width, width);
    EXPECT_LE(control.bounds.top + control.bounds.height, height);
    EXPECT_TRUE(tabOrders.insert({control.parent, control.tabOrder}).second) << "tab order taken";
  }
  for (std::string_view name : description.englishOrder) {
    if (name.empty()) {
      EXPECT_TRUE(description.caption.english.has_value());
    } else {
      EXPECT_TRUE(FindControl(description, name).text.english.has_value()) << name;
    }
  }
  // Every window of the tools draws with the forms' one font.
  EXPECT_EQ(description.font.face, kFormFont.face);
  EXPECT_EQ(description.font.height, kFormFont.height);
  EXPECT_EQ(description.font.charset, kFormFont.charset);
}

TEST(Descriptions, AreConsistent) {
  CheckDescription(km4::fs2004::kMainFDescription);
  CheckDescription(km4::kForm3Description);
}

}  // namespace
}  // namespace km4::forms
