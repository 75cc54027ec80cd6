// The forms layer on its headless realisation: event routing by name, the
// general error display, texts and the change event, and the window
// descriptions themselves.
#include <gtest/gtest.h>

#include <ostream>

#include <array>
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

// Only the last character counts, compared with '.' (0x2E). The quote (0x27), ')' (0x29), '!'
// (0x21) and '-' (0x2D) sort before it and '.' equals it, so those texts stay as they are; '9'
// (0x39), ':' (0x3A) and the backslash (0x5C) sort after it and get the stop. An empty text has no
// last character and stays empty. The Japanese row needs an unsigned comparison: a negative byte
// value would sort before '.'.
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
    {.name = "Box", .kind = ControlKind::GroupBox, .bounds = {8, 8, 200, 80}, .tabStop = false,
     .text = {"枠", " Frame "}},
    {.name = "Edit_Path", .kind = ControlKind::Edit, .parent = "Box", .bounds = {8, 16, 120, 20},
     .onEvent = "Edit_PathChange"},
    {.name = "Button_Go", .kind = ControlKind::Button, .parent = "Box", .bounds = {136, 16, 50, 25},
     .tabOrder = 1, .text = {"実行", "Go"}, .onEvent = "Button_GoClick"},
    {.name = "Button_Keep", .kind = ControlKind::Button, .bounds = {8, 96, 60, 25}, .tabOrder = 1,
     .text = {"そのまま", std::nullopt}, .onEvent = "Button_GoClick"},
}};
// The empty name stands for the form's own caption. The order differs on purpose from the order of
// the controls, so a test can tell which of the two is followed. Button_Keep has no English text
// and so must not be named here.
constexpr std::array<std::string_view, 3> kProbeEnglishOrder{"Button_Go", "", "Box"};
// Button_Go and Button_Keep share tab order 1 without a clash, because one sits in Box and the
// other on the form itself: tab orders need to differ only among controls of the same parent. Both
// buttons also name the same handler.
const FormDescription kProbeDescription{.className = "TProbe",
                                        .caption = {"試験", "Probe"},
                                        .clientWidth = 220,
                                        .clientHeight = 130,
                                        .controls = kProbeControls,
                                        .englishOrder = kProbeEnglishOrder,
                                        .onShow = "ProbeShow",
                                        .onCloseQuery = "ProbeCloseQuery"};

// Each test gets a fresh fixture, so raised starts empty and allowClose starts true. The order of
// the members matters: application is built on boxes and events on application, so each must be
// declared after the one it takes.
struct ProbeFixture : ::testing::Test {
  ScriptedMessageBoxes boxes;
  HeadlessApplication application{boxes};
  Events events{application};
  std::vector<std::string> raised;
  bool allowClose = true;

  // Must run before Create, since CreateForm refuses a description with an unbound handler name.
  // The close query reads allowClose when it is asked, so a test can change the answer after
  // binding.
  void BindAll() {
    events.Bind("ProbeShow", [this] { raised.push_back("ProbeShow"); });
    events.Bind("Edit_PathChange", [this] { raised.push_back("Edit_PathChange"); });
    events.Bind("Button_GoClick", [this] { raised.push_back("Button_GoClick"); });
    events.BindQuery("ProbeCloseQuery", [this] {
      raised.push_back("ProbeCloseQuery");
      return allowClose;
    });
  }
  // The fixture keeps ownership, and the reference returned is good only while form holds this
  // window; a second call would replace it. The cast relies on the headless application making
  // headless forms.
  HeadlessForm& Create() {
    form = application.CreateForm(kProbeDescription, events);
    return static_cast<HeadlessForm&>(*form);
  }
  // Declared last so that it is destroyed first, while the events and the application it was
  // created with still exist.
  std::unique_ptr<Form> form;
};

// Three of the four names are bound. The missing one is found when the form is created, not later
// when the user first types in the edit box.
TEST_F(ProbeFixture, AFormWhoseHandlerIsNotBoundIsRefused) {
  events.Bind("ProbeShow", [] {});
  events.Bind("Button_GoClick", [] {});
  events.BindQuery("ProbeCloseQuery", [] { return true; });
  // Edit_PathChange is missing.
  EXPECT_THROW(application.CreateForm(kProbeDescription, events), std::logic_error);
}

// Three entries are expected: one from Show and one from each button, as both buttons lead to
// Button_GoClick. The click on the hidden form leaves no entry.
TEST_F(ProbeFixture, EventsReachTheHandlerTheDescriptionNames) {
  BindAll();
  HeadlessForm& probe = Create();
  EXPECT_FALSE(probe.Click("Button_Go")) << "a hidden form takes no clicks";
  probe.Show();
  EXPECT_TRUE(probe.Click("Button_Go"));
  EXPECT_TRUE(probe.Click("Button_Keep"));
  EXPECT_EQ(raised, (std::vector<std::string>{"ProbeShow", "Button_GoClick", "Button_GoClick"}));

  // Refused clicks return false and raise nothing, so the count stays at the three from above.
  probe["Button_Go"].SetEnabled(false);
  EXPECT_FALSE(probe.Click("Button_Go"));
  EXPECT_FALSE(probe.Click("Edit_Path")) << "an edit box is no button";
  EXPECT_EQ(raised.size(), 3u);
}

TEST_F(ProbeFixture, OnlyAChangedTextRaisesTheChangeEvent) {
  BindAll();
  HeadlessForm& probe = Create();
  probe.Show();
  // Drops the ProbeShow entry that Show has just added, so that only change events are counted
  // from here on.
  raised.clear();
  probe["Edit_Path"].SetAnsiText("");  // the box is empty already
  EXPECT_TRUE(raised.empty());
  probe["Edit_Path"].SetAnsiText("C:\\Sim");
  probe["Edit_Path"].SetAnsiText("C:\\Sim");
  // Typing is accepted and returns true even when the text stays the same; the return value tells
  // whether the box took the input, not whether an event followed. Of the three calls with this
  // path only the first changes the text, hence one event.
  EXPECT_TRUE(probe.Type("Edit_Path", "C:\\Sim"));
  EXPECT_EQ(raised, std::vector<std::string>{"Edit_PathChange"});
  EXPECT_TRUE(probe.Type("Edit_Path", ""));
  EXPECT_EQ(raised.size(), 2u);
  EXPECT_EQ(probe["Edit_Path"].AnsiText(), "");

  // A disabled box refuses the user's typing and keeps its text, which is still the empty one
  // typed before.
  probe["Edit_Path"].SetEnabled(false);
  EXPECT_FALSE(probe.Type("Edit_Path", "D:\\"));
  EXPECT_EQ(probe["Edit_Path"].Text(), "");
  // A button's caption has no change event.
  probe["Button_Go"].SetText("Run");
  EXPECT_EQ(raised.size(), 2u);
}

TEST_F(ProbeFixture, AnErrorLeavingAHandlerGoesToTheGeneralErrorDisplayAndTheProgramGoesOn) {
  BindAll();
  // Binding a name again replaces its handler, so this takes the place of the one from BindAll.
  events.Bind("Button_GoClick", [] { throw std::runtime_error("The device is not ready"); });
  application.SetTitle("Setup Tool (Vol.4)");
  HeadlessForm& probe = Create();
  probe.Show();
  EXPECT_TRUE(probe.Click("Button_Go"));
  // The second click shows that the first error left the form and the application working: the
  // handler runs again and a second, equal box appears.
  EXPECT_TRUE(probe.Click("Button_Go"));
  // The caption is the application's title, and the text is the exception's message passed through
  // the full stop rule: "ready" ends in a letter, so a stop is added.
  ShownBox expected{"The device is not ready.", "Setup Tool (Vol.4)", kMbIconError | kMbOk};
  EXPECT_EQ(boxes.shown, (std::vector<ShownBox>{expected, expected}));
  EXPECT_FALSE(application.Terminated());
}

// Message boxes that fail, as a box that cannot be made does.
class FailingBoxes : public ScriptedMessageBoxes {
 public:
  // The call is recorded before the throw, so a test can still see that the box was tried and with
  // what text.
  int Show(const std::string& text, const std::string& caption, unsigned flags) override {
    ScriptedMessageBoxes::Show(text, caption, flags);
    throw std::runtime_error("no message box");
  }
};

// Nothing leaves the guard, not even a failure of the display itself: the error
// is then said without the message boxes. (The guard runs where the system calls
// the program back, and an exception must never reach the system's frames.)
TEST(ErrorDisplay, AnErrorTheMessageBoxesCannotShowIsSaidWithoutThemAndGoesNoFurther) {
  // said is the bare message, without a full stop. The box is expected to show it with the stop
  // added, while the fallback keeps it as it is.
  struct Case {
    const char* name;
    std::function<void()> action;
    std::string said;
  };
  const Case cases[] = {
      {"a standard error", [] { throw std::runtime_error("The device is not ready"); }, "The device is not ready"},
      {"anything else", [] { throw 42; }, "Unknown error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FailingBoxes boxes;
    HeadlessApplication application{boxes};
    application.SetTitle("Setup Tool (Vol.4)");
    // Starts as true so that the check below proves Guard came back normally with false; had it
    // thrown, the variable would still hold true.
    bool guarded = true;
    EXPECT_NO_THROW(guarded = application.Guard(c.action));
    EXPECT_FALSE(guarded);
    EXPECT_EQ(boxes.shown, (std::vector<ShownBox>{{WithFullStop(c.said), "Setup Tool (Vol.4)", kMbIconError | kMbOk}}))
        << "the display was tried first";
    EXPECT_EQ(application.unboxedErrors, std::vector<std::string>{c.said});
  }
  // A handler's error takes the same way.
  FailingBoxes boxes;
  // Here the error comes from a handler raised by name instead of an action given to Guard, and no
  // form is needed for it.
  HeadlessApplication application{boxes};
  Events events{application};
  events.Bind("Go", [] { throw std::runtime_error("Access is denied"); });
  EXPECT_NO_THROW(events.Raise("Go"));
  EXPECT_EQ(application.unboxedErrors, std::vector<std::string>{"Access is denied"});
}

// Three answers are tried on one form: a refusal, an exception, which counts as a refusal, and a
// consent. Only the last one closes the form.
TEST_F(ProbeFixture, TheCloseQueryDecidesAndAnErrorInItRefusesTheClose) {
  BindAll();
  HeadlessForm& probe = Create();
  probe.Show();
  allowClose = false;
  EXPECT_FALSE(probe.RequestClose());
  EXPECT_TRUE(probe.visible());

  // The new query takes effect for the form that already exists. The return type has to be written
  // out, because a body that only throws would otherwise give a lambda returning void.
  events.BindQuery("ProbeCloseQuery", []() -> bool { throw std::runtime_error("Busy)"); });
  EXPECT_FALSE(probe.RequestClose());
  ASSERT_EQ(boxes.shown.size(), 1u);
  // The text ends in ')', which sorts before the full stop, so the box shows it unchanged.
  EXPECT_EQ(boxes.shown[0].text, "Busy)");

  events.BindQuery("ProbeCloseQuery", [] { return true; });
  EXPECT_TRUE(probe.RequestClose());
  EXPECT_TRUE(probe.closed());
  // A closed form takes no clicks, just like one that was never shown.
  EXPECT_FALSE(probe.Click("Button_Go"));
}

// Terminate both posts the quit request and has the pending messages processed before it returns.
// After that, user actions run no handler, and the form is left visible without its close query
// being asked.
TEST_F(ProbeFixture, AQuitRequestEndsTheServiceOfEvents) {
  BindAll();
  HeadlessForm& probe = Create();
  probe.Show();
  raised.clear();
  application.Terminate();
  EXPECT_TRUE(application.quitPosted);
  EXPECT_GE(application.processMessagesCalls, 1) << "pending messages are processed at once";
  EXPECT_TRUE(application.Terminated());
  // The results of these two calls are not checked; what counts is that no handler runs, neither
  // the click's nor the change event's.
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
  // The session callback stands for the user's work while Run serves the main form. It must not be
  // called here, as Terminate comes before Run.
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
  // The Japanese texts are those the form was created with, so nothing is set and the log stays
  // empty.
  ApplyLanguage(probe, Language::Japanese);
  EXPECT_TRUE(application.textLog.empty());
  EXPECT_EQ(probe.Caption(), "試験");

  ApplyLanguage(probe, Language::English);
  using Set = HeadlessApplication::TextSet;
  // The log follows kProbeEnglishOrder entry by entry: Button_Go, then the empty name, logged as
  // the form itself, then Box. The spaces around " Frame " are part of the text and are kept.
  EXPECT_EQ(application.textLog, (std::vector<Set>{{"TProbe.Button_Go", "Go"},
                                                   {"TProbe", "Probe"},
                                                   {"TProbe.Box", " Frame "}}));
  EXPECT_EQ(probe["Button_Keep"].Text(), "そのまま") << "no English text: the stored one stays";
}

// ShowModal calls whileModal while the form is visible, in place of the user. The result set there
// is returned and the form is hidden again, so the same form can be shown a second time.
TEST_F(ProbeFixture, AModalFormGivesItsResultAndTheCloseBoxGivesCancel) {
  BindAll();
  HeadlessForm& probe = Create();
  application.whileModal = [this](HeadlessForm& shown) {
    EXPECT_TRUE(shown.visible());
    // Holds for the first show only, which is why the second show below gets a callback without
    // this check.
    EXPECT_EQ(raised, std::vector<std::string>{"ProbeShow"}) << "the show event comes before the user acts";
    shown.SetModalResult(kModalOk);
  };
  EXPECT_EQ(probe.ShowModal(), kModalOk);
  EXPECT_FALSE(probe.visible());
  // The callback returns without setting a result, which the headless form treats as the close
  // box, so ShowModal gives kModalCancel.
  application.whileModal = [](HeadlessForm&) {};  // the user closes it by its close box
  EXPECT_EQ(probe.ShowModal(), kModalCancel);
  EXPECT_EQ(probe.modalShows(), 2);
  // The list holds nothing but the two show events, so neither way of ending a modal show asks the
  // close query.
  EXPECT_EQ(raised, (std::vector<std::string>{"ProbeShow", "ProbeShow"})) << "every show raises it";
}

// A dialog of choices: a list of items with check boxes (in a group box), a
// check box for all of them, a label and a button.
constexpr std::array<Caption, 3> kChoiceItems{{
    {"羽田", "Haneda"}, {"福岡", "Fukuoka"}, {"函館", "Hakodate"}}};
constexpr std::array<ControlDescription, 5> kChoiceControls{{
    {.name = "Frame", .kind = ControlKind::GroupBox, .bounds = {8, 8, 150, 100}, .tabStop = false},
    {.name = "List", .kind = ControlKind::CheckListBox, .parent = "Frame", .bounds = {8, 16, 130, 70},
     .onEvent = "ListClick", .items = kChoiceItems},
    {.name = "Check_All", .kind = ControlKind::CheckBox, .bounds = {170, 8, 80, 17}, .tabOrder = 1,
     .text = {" 全て", " All"}, .onEvent = "Check_AllClick"},
    {.name = "Label_Msg", .kind = ControlKind::Label, .bounds = {8, 116, 240, 30}, .tabStop = false,
     .text = {"Message", std::nullopt}},
    {.name = "Button_OK", .kind = ControlKind::Button, .bounds = {170, 40, 80, 30}, .tabOrder = 2,
     .text = {"OK", std::nullopt}, .onEvent = "Button_OKClick"},
}};
// List has no text of its own; naming it here stands for its items, which all have an English
// text. Label_Msg and Button_OK have none and are left out, so they keep their stored texts.
constexpr std::array<std::string_view, 3> kChoiceEnglishOrder{"", "Check_All", "List"};
// No show or close query handler is named, so showing this dialog raises nothing, and the tests
// can call Show and still expect an empty list of events.
const FormDescription kChoiceDescription{.className = "TChoice",
                                         .caption = {"選択", "Choice"},
                                         .clientWidth = 260,
                                         .clientHeight = 150,
                                         .border = Border::Dialog,
                                         .controls = kChoiceControls,
                                         .englishOrder = kChoiceEnglishOrder};

// Unlike the probe fixture, this one creates its form in the constructor, so each test starts with
// a complete but hidden dialog whose items are all unchecked.
struct ChoiceFixture : ::testing::Test {
  ScriptedMessageBoxes boxes;
  HeadlessApplication application{boxes};
  Events events{application};
  // Each event, with the list's check states as the handler saw them.
  std::vector<std::string> raised;
  // Declared after events and raised, so the form goes first when the fixture is destroyed and its
  // handlers' targets outlive it.
  std::unique_ptr<Form> form;

  // The handlers are bound before the form is created, as CreateForm demands. ListClick calls
  // Checks, which needs the form; that works because it looks the list up when the event comes,
  // not when it is bound.
  ChoiceFixture() {
    events.Bind("ListClick", [this] { raised.push_back("ListClick " + Checks()); });
    events.Bind("Check_AllClick", [this] { raised.push_back("Check_AllClick"); });
    events.Bind("Button_OKClick", [this] { raised.push_back("Button_OKClick"); });
    form = application.CreateForm(kChoiceDescription, events);
  }
  HeadlessForm& dialog() { return static_cast<HeadlessForm&>(*form); }
  Control& list() { return dialog()["List"]; }
  // One mark for each item, in order: with only Fukuoka checked, the second of three, the result
  // is "-x-".
  std::string Checks() {
    std::string marks;
    for (int index = 0; index < list().ItemCount(); ++index) marks += list().ItemChecked(index) ? 'x' : '-';
    return marks;
  }
};

// For a check box the event follows the state, whoever changes it: setting the state it already
// has raises nothing, a real change raises one click. Code that sets a box from within a handler
// must expect the click handler to run.
TEST_F(ChoiceFixture, ACheckBoxRaisesItsClickWhenTheProgramChangesItsStateAndWhenTheUserClicksIt) {
  Control& all = dialog()["Check_All"];
  EXPECT_FALSE(all.Checked());
  all.SetChecked(false);  // no change
  EXPECT_TRUE(raised.empty());
  all.SetChecked(true);
  all.SetChecked(true);
  EXPECT_EQ(raised, std::vector<std::string>{"Check_AllClick"});
  EXPECT_TRUE(all.Checked());

  EXPECT_FALSE(dialog().Click("Check_All")) << "a hidden form takes no clicks";
  dialog().Show();
  EXPECT_TRUE(dialog().Click("Check_All"));
  EXPECT_FALSE(all.Checked()) << "a click toggles the box";
  EXPECT_TRUE(dialog().Click("Check_All"));
  EXPECT_TRUE(all.Checked());
  // One event from SetChecked and one from each of the two clicks. The click on the hidden dialog
  // added none.
  EXPECT_EQ(raised.size(), 3u);

  all.SetEnabled(false);
  EXPECT_FALSE(dialog().Click("Check_All"));
  EXPECT_TRUE(all.Checked());
  EXPECT_EQ(raised.size(), 3u);
}

// The checks start as "---". A click on box 1 gives "-x-"; a click on the text of item 2 only
// moves the highlight, yet still raises the list click with "-x-"; the space bar toggles the
// highlighted item 2 to "-xx"; a second click on box 1 gives "--x".
TEST_F(ChoiceFixture, TheUserTogglesAnItemByItsCheckBoxOrTheSpaceBarAndTheListClickSeesTheNewState) {
  dialog().Show();
  EXPECT_EQ(list().ItemIndex(), -1);
  EXPECT_FALSE(dialog().PressSpace("List")) << "no highlighted item: nothing to toggle";

  EXPECT_TRUE(dialog().ClickItemBox("List", 1));
  EXPECT_EQ(list().ItemIndex(), 1) << "the clicked item is highlighted";
  EXPECT_TRUE(dialog().ClickItemText("List", 2));
  EXPECT_EQ(list().ItemIndex(), 2);
  EXPECT_TRUE(dialog().PressSpace("List"));
  EXPECT_TRUE(dialog().ClickItemBox("List", 1));
  EXPECT_EQ(raised, (std::vector<std::string>{"ListClick -x-", "ListClick -x-", "ListClick -xx",
                                              "ListClick --x"}));

  // With three items the valid indexes are 0 to 2. A user's click outside them is just refused
  // with false, while the program's own calls with such an index throw.
  EXPECT_FALSE(dialog().ClickItemBox("List", 3)) << "below the last item";
  list().SetEnabled(false);
  EXPECT_FALSE(dialog().ClickItemBox("List", 0));
  EXPECT_FALSE(dialog().PressSpace("List"));
  EXPECT_EQ(Checks(), "--x");
  EXPECT_EQ(raised.size(), 4u);
}

// The contrast to the check box: changes the program makes to a list raise no event, so code that
// sets items must itself do what its list handler would have done.
TEST_F(ChoiceFixture, TheProgramSetsChecksAndTheHighlightWithoutEvents) {
  dialog().Show();
  list().SetItemChecked(0, true);
  list().SetItemChecked(2, true);
  list().SetItemChecked(2, false);
  list().SetItemIndex(1);
  EXPECT_EQ(Checks(), "x--");
  EXPECT_EQ(list().ItemIndex(), 1);
  // -1 is a valid argument and removes the highlight, which leaves the space bar nothing to
  // toggle. Hence -2, not -1, is the first index refused from below.
  list().SetItemIndex(-1);
  EXPECT_EQ(list().ItemIndex(), -1);
  EXPECT_FALSE(dialog().PressSpace("List"));
  EXPECT_TRUE(raised.empty());

  EXPECT_THROW(list().SetItemChecked(3, true), std::out_of_range);
  EXPECT_THROW(list().ItemChecked(-1), std::out_of_range);
  EXPECT_THROW(list().SetItemIndex(3), std::out_of_range);
  EXPECT_THROW(list().SetItemIndex(-2), std::out_of_range);
}

TEST_F(ChoiceFixture, CallsForAnotherKindOfControlAreRefused) {
  EXPECT_THROW(dialog()["Button_OK"].Checked(), std::logic_error);
  EXPECT_THROW(dialog()["Button_OK"].SetChecked(true), std::logic_error);
  EXPECT_THROW(dialog()["Check_All"].ItemCount(), std::logic_error);
  // -1 would be accepted by a list, so the exception can only come from the kind of the control,
  // not from the index.
  EXPECT_THROW(dialog()["Label_Msg"].SetItemIndex(-1), std::logic_error);
  EXPECT_THROW(list().Checked(), std::logic_error);
  dialog().Show();
  // User actions aimed at the wrong kind of control return false; only the program's calls above
  // throw.
  EXPECT_FALSE(dialog().Click("Label_Msg"));
  EXPECT_FALSE(dialog().Click("List"));
  EXPECT_FALSE(dialog().ClickItemBox("Check_All", 0));
  EXPECT_TRUE(raised.empty());
}

TEST_F(ChoiceFixture, EnglishItemTextsReplaceTheStoredOnesInPlaceKeepingTheirChecks) {
  ASSERT_EQ(list().ItemCount(), 3);
  EXPECT_EQ(list().ItemText(0), "羽田");
  // A check and a highlight on different items are set first, so the test would notice if the
  // items were removed and added again, which would lose both.
  list().SetItemChecked(1, true);
  list().SetItemIndex(2);
  ApplyLanguage(dialog(), Language::English);
  EXPECT_EQ(list().ItemCount(), 3);
  EXPECT_EQ(list().ItemText(0), "Haneda");
  EXPECT_EQ(list().ItemText(1), "Fukuoka");
  EXPECT_EQ(list().ItemText(2), "Hakodate");
  EXPECT_EQ(Checks(), "-x-");
  EXPECT_EQ(list().ItemIndex(), 2);
  using Set = HeadlessApplication::TextSet;
  // Each item is logged on its own, with its index after the list's name, at the place the list
  // has in kChoiceEnglishOrder.
  EXPECT_EQ(application.textLog, (std::vector<Set>{{"TChoice", "Choice"},
                                                   {"TChoice.Check_All", " All"},
                                                   {"TChoice.List[0]", "Haneda"},
                                                   {"TChoice.List[1]", "Fukuoka"},
                                                   {"TChoice.List[2]", "Hakodate"}}));
  EXPECT_TRUE(raised.empty());
}

// Bad descriptions, each refused when the form is created, with the name of the
// control at fault in the message. Each row changes one thing of a good form.
TEST(DescriptionCheck, RefusesEachKindOfBadDescription) {
  using Controls = std::vector<ControlDescription>;
  // frame, go and list together form the good description; the rows below take them as they are or
  // with a change.
  const ControlDescription frame{.name = "Frame", .kind = ControlKind::GroupBox, .bounds = {0, 0, 100, 100},
                                 .tabStop = false, .text = {"枠", "Frame"}};
  const ControlDescription go{.name = "Go", .kind = ControlKind::Button, .parent = "Frame",
                              .bounds = {10, 10, 50, 20}, .text = {"実行", "Go"}, .onEvent = "GoClick"};
  const ControlDescription list{.name = "List", .kind = ControlKind::CheckListBox, .bounds = {110, 0, 80, 60},
                                .tabOrder = 1, .items = kChoiceItems};
  // Takes the control by value, so the change is made to a copy and the originals stay good for
  // the other rows.
  auto with = [](ControlDescription control, auto change) {
    change(control);
    return control;
  };
  // One item without an English text is enough to make the whole list unfit for the English order.
  constexpr std::array<Caption, 2> halfEnglish{{{"一", "One"}, {"二", std::nullopt}}};

  // fault needs to be only a part of the message. The defaults give a good caption and no show
  // handler, so a row states them only when they are what it tests.
  struct Case {
    std::string_view fault;  // in the message
    Controls controls;
    std::vector<std::string_view> englishOrder;
    std::string_view onShow = "";
    Caption caption = {"試験", "Probe"};
  };
  // Bounds are relative to the parent: Go at left 60 with width 50 ends at 110, outside the
  // Frame's 100, though it would fit the form's 200. List at top 250 lies below the client height
  // of 200, and a width of 0 is refused too. A parent must come before its children, so {go,
  // frame} fails although both exist.
  const std::vector<Case> cases = {
      {"TBad: a control without a name", {frame, with(go, [](auto& c) { c.name = ""; })}, {}},
      {"TBad.Frame: the name is taken", {frame, with(frame, [](auto& c) { c.tabOrder = 1; })}, {}},
      {"TBad.Go: no group box Nowhere", {frame, with(go, [](auto& c) { c.parent = "Nowhere"; })}, {}},
      {"TBad.Go: no group box Frame declared before", {go, frame}, {}},
      {"TBad.Inner: its parent Go is not a group box",
       {frame, go, with(go, [](auto& c) { c.name = "Inner"; c.parent = "Go"; c.tabOrder = 1; })}, {}},
      {"TBad.Go: its bounds", {frame, with(go, [](auto& c) { c.bounds = {60, 10, 50, 20}; })}, {}},
      {"TBad.Go: its bounds", {frame, with(go, [](auto& c) { c.bounds.width = 0; })}, {}},
      {"TBad.List: its bounds", {frame, with(list, [](auto& c) { c.bounds.top = 250; })}, {}},
      {"TBad.Other: its tab order is taken",
       {frame, go, with(go, [](auto& c) { c.name = "Other"; c.bounds.left = 40; })}, {}},
      {"TBad.Frame: a tab stop", {with(frame, [](auto& c) { c.tabStop = true; })}, {}},
      {"TBad.Frame: a handler on a control without events",
       {with(frame, [](auto& c) { c.onEvent = "GoClick"; })}, {}},
      {"TBad.Go: handler Missing is not bound", {frame, with(go, [](auto& c) { c.onEvent = "Missing"; })}, {}},
      {"TBad: handler Shown is not bound", {frame, go}, {}, "Shown"},
      {"TBad.Go: items on a control", {frame, with(go, [](auto& c) { c.items = kChoiceItems; })}, {}},
      {"TBad.Nowhere: the English order names a control that does not exist", {frame, go}, {"Nowhere"}},
      {"TBad.Go: named twice in the English order", {frame, go}, {"Go", "Frame", "Go"}},
      {"TBad.Go: in the English order without an English text",
       {frame, with(go, [](auto& c) { c.text.english = std::nullopt; })}, {"Go"}},
      {"TBad.List: in the English order without an English text",
       {frame, with(list, [&](auto& c) { c.items = halfEnglish; })}, {"List"}},
      {"TBad: the English order names the caption", {frame, go}, {""}, "", {"試験", std::nullopt}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fault));
    ScriptedMessageBoxes boxes;
    HeadlessApplication application{boxes};
    Events events{application};
    // The only name bound, so "Missing" and "Shown" are the unbound ones in the rows that use
    // them.
    events.Bind("GoClick", [] {});
    FormDescription description{.className = "TBad", .caption = c.caption, .clientWidth = 200,
                                .clientHeight = 200, .controls = c.controls,
                                .englishOrder = c.englishOrder, .onShow = c.onShow};
    try {
      application.CreateForm(description, events);
      ADD_FAILURE() << "accepted";
    } catch (const std::logic_error& error) {
      // The type alone proves little, since other faults throw std::logic_error as well; the text
      // shows that the row failed for its own reason and names the right control.
      EXPECT_NE(std::string(error.what()).find(c.fault), std::string::npos) << error.what();
    }
    // A refused description must leave no half-made form registered with the application.
    EXPECT_TRUE(application.forms.empty());
  }

  // The good form the rows start from is accepted.
  ScriptedMessageBoxes boxes;
  HeadlessApplication application{boxes};
  Events events{application};
  events.Bind("GoClick", [] {});
  const Controls good{frame, go, list};
  // Names the caption and each control once, all of which have English texts, so the good form
  // also passes the checks on the English order.
  const std::vector<std::string_view> english{"", "Go", "Frame", "List"};
  FormDescription description{.className = "TGood", .caption = {"試験", "Probe"}, .clientWidth = 200,
                              .clientHeight = 200, .controls = good, .englishOrder = english};
  EXPECT_NO_THROW(application.CreateForm(description, events));
}

// The tools' descriptions pass the layer's check (parents, bounds, tab orders,
// English order; their handlers are bound by the windows themselves) and use
// the form font.
void CheckToolDescription(const FormDescription& description) {
  SCOPED_TRACE(std::string(description.className));
  ScriptedMessageBoxes boxes;
  HeadlessApplication application{boxes};
  Events events{application};
  // The windows' real handlers are not at hand here, so every name the description uses is bound
  // to an empty one. An empty name means that there is no handler and is skipped.
  for (std::string_view handler : {description.onShow, description.onCloseQuery})
    if (!handler.empty()) events.Bind(handler, [] {});
  for (const ControlDescription& control : description.controls)
    if (!control.onEvent.empty()) events.Bind(control.onEvent, [] {});
  // Calls the check directly, the same rules without creating a window.
  EXPECT_NO_THROW(CheckDescription(description, events));
  // Every window of the tools draws with the forms' one font.
  EXPECT_EQ(description.font.face, kFormFont.face);
  EXPECT_EQ(description.font.height, kFormFont.height);
  EXPECT_EQ(description.font.charset, kFormFont.charset);
}

TEST(Descriptions, AreConsistent) {
  CheckToolDescription(km4::fs2004::kMainFDescription);
  CheckToolDescription(km4::kForm3Description);
}

}  // namespace
}  // namespace km4::forms
