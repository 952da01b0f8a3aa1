// The state-transition diagram kind: palette and menus, placement, the title of a new diagram, the
// lists of processes and states through a save and a load, links to the nearest icon, and the
// rules object's stored form.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "kelvarin/graphic.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/pulldown.h"
#include "zun/integer.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "statetra/stpar.h"
#include "statetra/stsem.h"
#include "statetra_support.h"
#include "simulated.h"
#include "window_rules.h"
#include "tests/editor/editor_support.h"
#include "tests/editor/fake_host.h"
#include "tests/zun/temp_dir.h"
#include "zun/arrayob.h"
#include "zun/point.h"

using namespace sttest;

namespace {

std::vector<std::string> labelsOf(const OrderedCltn& entries) {
  std::vector<std::string> labels;
  Iterator it(entries);
  while (Object* ob = it.next())
    labels.push_back(ob->isMemberOf(class_String) ? static_cast<String*>(ob)->chars()
                                                  : static_cast<String*>((*static_cast<ArrayOb*>(ob))[0])->chars());
  return labels;
}

TEST(StateTransRules, PaletteMenusAndKinds) {
  StateTransSem rules;
  EXPECT_EQ(rules.diagramWidth(), 150);
  EXPECT_EQ(rules.diagramHeight(), 110);
  OrderedCltn names(16), menu(16), links(16);
  EXPECT_EQ(labelsOf(rules.iconNames(names)), (std::vector<std::string>{"Process", "State"}));
  EXPECT_EQ(labelsOf(rules.commandMenu(menu)),
            (std::vector<std::string>{"Run Simulation", "Create Document (.doc)", "View   Document (.doc)", "",
                                      "Class Editor Version"}));
  EXPECT_EQ(labelsOf(rules.linkMenuNames(links)), std::vector<std::string>{"Transition"});
  names.deleteContents();
  links.deleteContents();
  Iterator it(menu);
  while (Object* ob = it.next()) ob->destroyDeep();
  EXPECT_STREQ(rules.defaultExtension(), ".str");
  EXPECT_EQ(rules.linkClassFor(String("anything")), &class_TransitionLink);
  std::unique_ptr<IconNode> process(rules.newIcon(String("Process"), nil, nil));
  std::unique_ptr<IconNode> state(rules.newIcon(String("State"), nil, nil));
  EXPECT_TRUE(process->isMemberOf(class_ProcessIcon));
  EXPECT_TRUE(state->isMemberOf(class_StateIcon));
  rules.destroyIcon(process.release());
  rules.destroyIcon(state.release());
  EXPECT_NE(raisedBy([&] { rules.newIcon(String("Cloud"), nil, nil); }).message.find("\"0\""), std::string::npos);
}

TEST(StateTransRules, CellsAreClampedInsideTheDiagram) {
  StateTransSem rules;
  ProcessIcon process;
  struct Case {
    int x, y, cx, cy;
  };
  for (const Case& c : {Case{148, 50, 145, 50}, Case{0, 0, 1, 1}, Case{40, 109, 40, 108}, Case{145, 108, 145, 108}}) {
    Point cell(c.x, c.y);
    EXPECT_EQ(rules.clampCell(&process, cell), 1);
    EXPECT_EQ(cell.x(), c.cx) << c.x;
    EXPECT_EQ(cell.y(), c.cy) << c.y;
  }
}

TEST(StateTransRules, ListsFollowAddedAndRemovedIconsAndForeignNodesAreRefused) {
  editortest::FakeHost host;
  StateTransSem rules;
  rules.setEditor(&host);
  ProcessIcon p1, p2;
  StateIcon s1;
  TransitionLink link;
  for (IconNode* icon : std::vector<IconNode*>{&p1, &s1, &p2, &link}) rules.iconAdded(icon);
  ASSERT_EQ(rules.processes().size(), 2u);
  EXPECT_EQ(rules.processes().atIndex(0), &p1);
  EXPECT_EQ(rules.processes().atIndex(1), &p2);
  EXPECT_EQ(rules.states().size(), 1u);
  IconNode foreign;
  const Raised r = raisedBy([&] { rules.iconAdded(&foreign); });
  EXPECT_NE(r.message.find("expected a class icon, was IconNode"), std::string::npos) << r.message;
  rules.iconRemoved(&p1);
  EXPECT_EQ(rules.processes().size(), 1u);
  // The moved end of a link goes to the nearest attachment point: states are tried first.
  s1.setPosition(FloatPoint(10, 10));
  p2.setPosition(FloatPoint(10, 10));
  EXPECT_EQ(rules.nearestLinkNode(&link, 0, &p1, &s1, FloatPoint(0, 0), FloatPoint(11.2f, 10.1f), 1), &s1);
  EXPECT_EQ(rules.nearestLinkNode(&link, 0, &p1, &s1, FloatPoint(0, 0), FloatPoint(11.2f, 10.1f), 0), nullptr);
  // A double-click without a simulation edits the icon.
  EXPECT_EQ(rules.openIcon(&s1), nullptr);
  EXPECT_EQ(host.modified, std::vector<IconNode*>{&s1});
  rules.iconRemoved(&p2);
  rules.iconRemoved(&s1);
  rules.iconRemoved(&link);
  OrderedCltn paste(16);
  paste.add(&p1);
  paste.add(&link);
  EXPECT_EQ(rules.canPaste(paste), 1);
  paste.add(&foreign);
  EXPECT_EQ(rules.canPaste(paste), 0) << "one foreign object refuses the whole group";
  rules.setEditor(nullptr);
}

TEST(StateTransRules, DeletedBeforeTheDiagramWasClearedItLogs) {
  editortest::ErrorStreamCapture errors;
  ProcessIcon p;
  auto* rules = new StateTransSem;
  rules->iconAdded(&p);
  delete rules;
  EXPECT_NE(errors.text().find("before its diagram was cleared"), std::string::npos);
}

class StrDiagrams : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    close();
    platform::setMessageBoxResponder(nullptr);
  }
  GraphEditor& open(const char* file) {
    close();
    top = new CppTopLevel(file);
    editor = new GraphEditor(top, &class_WindowKeepingRules, String(file), 1, 0, 1, 1, String());
    return *editor;
  }
  void close() {
    delete editor;
    delete top;
    editor = nullptr;
    top = nullptr;
  }
  WindowKeepingRules& rules() { return *static_cast<WindowKeepingRules*>(editor->semantic()); }
  int save() {
    Integer saved(-1);
    editor->window()->notifyCallbacks(GraphEdtGuiSave, &saved);
    return saved.value();
  }
  void fire(const Symbol& reason, double x, double y) { firePointer(editor, reason, x, y); }
  // A palette kind, its name typed in the Insert dialog and confirmed, dropped where the pointer
  // presses.
  IconNode* drop(const char* kind, const char* name, double x, double y) {
    rules().last = nullptr;
    editor->insertIcon(String(kind), 0, 0);
    IconNode* icon = editor->currentIcon();
    if (rules().last != nullptr) answer(rules().last, name);
    put(x, y);
    return icon;
  }
  void put(double x, double y) {
    fire(MoveGraphic, x, y);
    fire(DownGraphic, x, y);
    fire(UpGraphic, x, y);
  }
  // The name typed in the dialog's first row, then Ok.
  static void answer(StateTransPar* window, const char* name) {
    window->dialog()->setValue(0, String(name));
    window->okPressed();
  }

  TempDir dir;
  CppTopLevel* top = nullptr;
  GraphEditor* editor = nullptr;
  std::vector<std::string> boxes;
};

TEST_F(StrDiagrams, ANewDiagramHasItsTitleAndDroppedIconsStayInside) {
  open("plant.str");
  TitleIcon* title = rules().title();
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title->titleName().chars(), "plant");
  EXPECT_EQ(title->x(), 73);
  EXPECT_EQ(title->y(), 54);
  IconNode* process = drop("Process", "P", 148.5, 50.5);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(process->x(), 145);
  EXPECT_EQ(process->y(), 50);
}

TEST_F(StrDiagrams, ProcessesAndStatesKeepTheirOrderThroughASaveAndALoad) {
  open("plant.str");
  IconNode* p1 = drop("Process", "P1", 10.5, 10.5);
  IconNode* s1 = drop("State", "S1", 30.5, 10.5);
  IconNode* p2 = drop("Process", "P2", 10.5, 30.5);
  IconNode* s2 = drop("State", "S2", 30.5, 30.5);
  ASSERT_TRUE(p1 && s1 && p2 && s2);
  auto* link = new TransitionLink;
  editor->insertLink(link, p1, s1, FloatPoint(14, 10.5), FloatPoint(30, 10.5));
  editor->addIcon(link);
  std::vector<std::string> processes, states;
  Iterator p(rules().processes());
  while (Object* ob = p.next()) processes.push_back(static_cast<IconNode*>(ob)->name()->chars());
  Iterator s(rules().states());
  while (Object* ob = s.next()) states.push_back(static_cast<IconNode*>(ob)->name()->chars());
  ASSERT_EQ(processes.size(), 2u);
  ASSERT_EQ(states.size(), 2u);
  ASSERT_EQ(save(), 1);
  close();
  open("plant.str");
  std::vector<std::string> processesBack, statesBack;
  Iterator pb(rules().processes());
  while (Object* ob = pb.next()) processesBack.push_back(static_cast<IconNode*>(ob)->name()->chars());
  Iterator sb(rules().states());
  while (Object* ob = sb.next()) statesBack.push_back(static_cast<IconNode*>(ob)->name()->chars());
  EXPECT_EQ(processesBack, processes);
  EXPECT_EQ(statesBack, states);
  ASSERT_NE(rules().title(), nullptr);
  EXPECT_STREQ(rules().title()->titleName().chars(), "plant");
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// Without a window manager the parameter window of a process opened over its diagram's menu bar
// (at 110,54 with the diagram at 24,24): the menus stayed out of reach while it was up.
TEST_F(StrDiagrams, AParameterWindowLeavesItsDiagramsMenuBarUncovered) {
  open("plant.str");
  top->show();
  SetWindowPos(top->getHWnd(), nullptr, 24, 24, 626, 501, SWP_NOZORDER);
  rules().last = nullptr;
  editor->insertIcon(String("Process"), 0, 0);
  StateTransPar* window = rules().last;
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(IsWindowVisible(window->dialog()->dialogWindow()));
  POINT barBottom{0, 0};
  ClientToScreen(top->getHWnd(), &barBottom);
  RECT placed{};
  GetWindowRect(window->dialog()->dialogWindow(), &placed);
  EXPECT_GE(placed.top, barBottom.y);
  EXPECT_LE(placed.bottom, GetSystemMetrics(SM_CYSCREEN));
  window->cancelPressed();
}

// A process's name is how the language finds it: the Insert and Modify dialogs refuse an empty
// one and one that another process has, and stay up with what was typed until it is mended. The
// refusals were headed "Fatal Error", though nothing fatal happened.
TEST_F(StrDiagrams, TheParameterWindowRefusesAnEmptyOrATakenProcessName) {
  open("plant.str");
  IconNode* pump = drop("Process", "Pump", 10.5, 10.5);
  ASSERT_NE(pump, nullptr);
  rules().last = nullptr;
  editor->insertIcon(String("Process"), 0, 0);
  StateTransPar* window = rules().last;
  ASSERT_NE(window, nullptr);
  const std::string taken = "Another process is named Pump\n\nProcesses are told apart by name";
  struct Typed {
    const char* name;
    std::string refusal;
  };
  for (const Typed& typed : {Typed{"", "Process name cannot be empty"}, Typed{"  ", "Process name cannot be empty"},
                             Typed{"Pump", taken}}) {
    boxes.clear();
    answer(window, typed.name);
    ASSERT_EQ(boxes.size(), 1u) << typed.name;
    EXPECT_EQ(boxes[0], typed.refusal);
    EXPECT_STREQ(window->dialog()->getValue(0).chars(), typed.name) << "the window stays with what was typed";
    EXPECT_EQ(rules().processes().size(), 1u);
  }
  boxes.clear();
  answer(window, "Valve");
  put(10.5, 30.5);
  ASSERT_EQ(rules().processes().size(), 2u);
  auto* valve = static_cast<ProcessIcon*>(rules().processes().atIndex(1));
  EXPECT_STREQ(valve->processName().chars(), "Valve");
  // Modified: another process's name is refused, its own name is kept.
  rules().last = nullptr;
  fire(DownGraphic, 10.5, 30.5);
  fire(UpGraphic, 10.5, 30.5);
  fire(DoubleClickGraphic, 10.5, 30.5);
  ASSERT_NE(rules().last, nullptr);
  answer(rules().last, "Pump");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], taken);
  EXPECT_STREQ(valve->processName().chars(), "Valve");
  answer(rules().last, "Valve");
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(valve->processName().chars(), "Valve");
}

// The refusal's box is modal, but the parameter window it speaks of is a window of its own. Its
// Cancel, close box or Ok used while the box was up put the window away, and the box's end showed
// it again with empty lists: its Ok then raised "Collection empty", its Cancel did nothing. The
// window takes no input until its refusal has been read, and is then as it was.
TEST_F(StrDiagrams, TheParameterWindowTakesNoInputWhileItsRefusalIsUp) {
  open("plant.str");
  top->show();
  platform::setMessageBoxResponder(nullptr);
  const auto clickOn = [](CppWidget* button) {
    const POINT at = wintest::screenPoint(button->getHWnd(), 4, 4);
    wintest::moveMouseOnScreen(at);
    wintest::mouseButtonOnScreen(at, wintest::Button::Left, true);
    wintest::mouseButtonOnScreen(at, wintest::Button::Left, false);
  };
  struct Used {
    const char* what;
    std::function<void(StateTransPar*)> use;
  };
  const std::vector<Used> uses{
      {"Cancel", [&](StateTransPar* w) { clickOn(w->dialog()->cancelButton()); }},
      {"close box", [](StateTransPar* w) { wintest::clickCloseBox(w->dialog()->dialogWindow()); }},
      {"a name and Ok", [&](StateTransPar* w) {
         w->dialog()->setValue(0, String("Typed"));
         clickOn(w->dialog()->okButton());
       }}};
  for (size_t i = 0; i < uses.size(); ++i) {
    SCOPED_TRACE(uses[i].what);
    rules().last = nullptr;
    editor->insertIcon(String("Process"), 0, 0);
    StateTransPar* window = rules().last;
    ASSERT_NE(window, nullptr);
    bool enabledUnderBox = true;
    wintest::whenIdle({[&] {
                         enabledUnderBox = IsWindowEnabled(window->dialog()->dialogWindow()) != 0;
                         uses[i].use(window);
                       },
                       [] { wintest::pressKey(VK_RETURN); }});
    const String name = String("P") + formatToString("%d", static_cast<int>(i));
    try {
      clickOn(window->dialog()->okButton());
      wintest::runUntilIdle();
      EXPECT_FALSE(enabledUnderBox);
      ASSERT_TRUE(IsWindowVisible(window->dialog()->dialogWindow()));
      EXPECT_TRUE(IsWindowEnabled(window->dialog()->dialogWindow()));
      EXPECT_EQ(rules().processes().size(), i);
      window->dialog()->setValue(0, name);
      clickOn(window->dialog()->okButton());
      wintest::runUntilIdle();
    } catch (QorException* e) {
      ADD_FAILURE() << e->message().chars();
      delete e;
    }
    EXPECT_FALSE(IsWindowVisible(window->dialog()->dialogWindow()));
    put(10.5, 10.5 + 20.0 * static_cast<double>(i));
    ASSERT_EQ(rules().processes().size(), i + 1);
    EXPECT_STREQ(static_cast<ProcessIcon*>(rules().processes().atIndex(static_cast<int>(i)))->processName().chars(),
                 name.chars());
  }
}

// The diagram has one title. The editor copies no title of its own, but the clipboard may hold
// one from elsewhere: pasted, alone or with other icons, it is refused as a whole with a message,
// and the diagram keeps its one title.
TEST_F(StrDiagrams, APastedTitleIsRefusedAsAWhole) {
  open("plant.str");
  drop("Process", "Pump", 10.5, 10.5);
  TitleIcon* title = rules().title();
  for (bool withProcess : {false, true}) {
    SCOPED_TRACE(withProcess);
    TitleIcon copied(String("other"));
    ProcessIcon process;
    OrderedCltn held(16);
    held.add(&copied);
    if (withProcess) held.add(&process);
    ASSERT_NE(writeToClipboard(&held), 0);
    const size_t icons = editor->iconCltn()->size();
    boxes.clear();
    editor->pasteIcons();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "A diagram has one title\n\nThe copied icons hold a title: they are not pasted");
    EXPECT_EQ(editor->iconCltn()->size(), icons);
    EXPECT_EQ(rules().title(), title);
    EXPECT_EQ(rules().processes().size(), 1u);
  }
}

TEST(StateTransRulesStored, TheListsNameTheDiagramsIconsAndNothingElse) {
  editortest::FakeHost host;
  host.diagram = "plant";
  StateTransSem rules;
  rules.setEditor(&host);
  OrderedCltn initial(16);
  rules.initialIcons(initial);
  ASSERT_EQ(initial.size(), 1u);
  ProcessIcon process;
  StateIcon state;
  rules.iconAdded(&process);
  rules.iconAdded(&state);
  // A diagram file writes its icons before the rules object, which then names them.
  OrderedCltn diagram(16);
  diagram.add(initial.first());
  diagram.add(&process);
  diagram.add(&state);
  diagram.add(&rules);
  {
    std::istringstream in(storedText(diagram));
    std::unique_ptr<OrderedCltn> back(static_cast<OrderedCltn*>(readText(in, "OrderedCltn")));
    ASSERT_EQ(back->size(), 4u);
    StateTransSem* rulesBack = static_cast<StateTransSem*>(back->atIndex(3));
    EXPECT_EQ(rulesBack->title(), back->atIndex(0));
    EXPECT_EQ(rulesBack->processes().first(), back->atIndex(1));
    EXPECT_EQ(rulesBack->states().first(), back->atIndex(2));
    rulesBack->diagramCleared();
    back->deleteContents();
  }
  // Stored alone, the icons would be built inside the rules object's record: refused.
  std::istringstream alone(storedText(rules));
  const Raised r = raisedBy([&] { delete readText(alone, "StateTransSem"); });
  EXPECT_TRUE(r.thrown);
  clearReadTables();
  rules.diagramCleared();
  initial.deleteContents();
  rules.setEditor(nullptr);
}

}  // namespace

namespace {

// "Create Document (.doc)" and "View   Document (.doc)" make and show nothing for this kind: a box
// says so, and the diagram is left as it was.
TEST(StateTransRules, TheDocumentCommandsSayNoDocumentIsMadeAndChangeNothing) {
  sttest::Simulated s;
  s.process("P", 5, "Event tick = 5;");
  s.editor->window()->setChanged(0);
  const std::string before = s.editor->window()->contents().chars();
  for (const char* command : {"Create Document (.doc)", "View   Document (.doc)"})
    sttest::choose(s.editor->window()->optionMenu(), command);
  EXPECT_EQ(s.boxes, (std::vector<std::string>{"No document is made for a state-transition diagram",
                                               "No document is made for a state-transition diagram"}));
  EXPECT_EQ(s.editor->window()->isChanged(), 0);
  EXPECT_EQ(s.editor->window()->contents().chars(), before);
}

}  // namespace
