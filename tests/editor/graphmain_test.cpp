// The single-diagram mode: its usage line, its run until the editor closes with the edit lock held
// meanwhile, errors inside the run, a refused lock; and pictures of the empty editor windows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editlock.h"
#include "editor/graphedt.h"
#include "editor/graphshow.h"
#include "editor/semantic.h"
#include "editor/textedit.h"
#include "kelvarin/form.h"
#include "kelvarin/command.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/winostrm.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "tests/editor/editor_support.h"
#include "tests/kelvarin/kelvarin_fixture.h"
#include "tests/zun/temp_dir.h"
#include "zun/error.h"
#include "zun/library.h"
#include "zun/nil.h"
#include "zun/set.h"
#include "zun/storetext.h"

namespace {

// Rules that tell the test which editor the mode made.
class WatchedRules : public Semantic {
  QOR_CLASS_MEMBERS(WatchedRules)
 public:
  // Returned by reference, so the same static pointer is read by the tests and assigned by SetUp
  // and setEditorSize. It does not own the editor: after the editor has closed, the pointer must
  // not be followed until the next run has set it.
  static GraphEditor*& made() {
    static GraphEditor* editor = nullptr;
    return editor;
  }
  // The base class does its work first, then the editor is recorded. The dynamic_cast leaves null
  // when the rules' editor is not a GraphEditor.
  void setEditorSize() override {
    Semantic::setEditorSize();
    made() = dynamic_cast<GraphEditor*>(editor());
  }
};

}  // namespace

// Stands at global scope, which is why the unnamed namespace is closed before it and opened again
// after it.
QOR_DEFINE_CLASS(WatchedRules, Semantic, 1, QOR_NO_READERS, nullptr)

namespace {

using Texts = std::vector<std::string>;

class SingleDiagramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WatchedRules::made() = nullptr;
    // Each box is answered with OK at once, so a run does not wait for a user, and its text is
    // kept for the checks. The lambda holds this, so TearDown must take it out before the fixture
    // goes.
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    delete rules_;
    platform::setMessageBoxResponder(nullptr);
    // The mode leaves this flag set, as the first run test checks, and it would otherwise carry
    // over into later tests.
    GraphShower::setDeleteOnClose(0);
    // Leaving the mode at the outermost level also detaches the loop's hooks.
    libraryEventStepHook = eventStep_;
    libraryPendingEventsHook = pendingEvents_;
  }

  // Runs the mode on the file, with steps run each time its loop is idle; the last must close it.
  int run(const char* fileName, std::vector<std::function<void()>> steps) {
    // Queued before the mode starts, because graphEditorMain returns only after its loop has
    // ended.
    wintest::whenIdle(std::move(steps));
    char program[] = "diagrams";
    std::string name = fileName;
    // The argument count of 2 covers the program and one file name. argv needs writable
    // characters, hence the array and the string copy.
    char* argv[] = {program, name.data(), nullptr};
    const int answer = graphEditorMain(rules_, 2, argv);
    // The form stays in the application's window, as the process would end now.
    delete leftForm_;
    return answer;
  }
  // As a menu choice would: the loop sees the end after the message that carried it.
  void closeEditor() {
    // The form is fetched before the callbacks run, since the editor cannot be relied on to exist
    // after them. run() deletes it once the mode has returned.
    leftForm_ = WatchedRules::made()->form();
    WatchedRules::made()->notifyCallbacks(CloseEditor, nil);
    // WM_NULL asks for no action; it only gives a waiting loop a message to wake up for.
    PostMessageA(topLevelWidget->getHWnd(), WM_NULL, 0, 0);
  }

  // The tests' relative names, such as editfile.qor and diagram.edt, are looked up in this folder.
  TempDir dir_;
  // Owned by the fixture and lent to each run, so one test can run the mode several times with the
  // same rules.
  WatchedRules* rules_ = new WatchedRules();
  // In the order shown. A test with several runs clears it between them, so that a box from an
  // earlier run cannot satisfy a later check.
  Texts boxes_;
  CppForm* leftForm_ = nullptr;
  // Both hooks are saved when the fixture is constructed, before a test body can start the mode
  // that changes them.
  void (*eventStep_)() = libraryEventStepHook;
  int (*pendingEvents_)() = libraryPendingEventsHook;
};

TEST_F(SingleDiagramTest, MoreThanOneArgumentIsAUsageErrorAndMakesNoWindow) {
  // Compared with the count from before the call, so windows that already exist do not matter.
  const int windows = wintest::liveWindowCount();
  editortest::ErrorStreamCapture err;
  char program[] = "diagrams", one[] = "a.edt", two[] = "b.edt";
  char* argv[] = {program, one, two, nullptr};
  // Called directly instead of through run(): no loop starts here, so queued steps would never be
  // used up.
  EXPECT_EQ(graphEditorMain(rules_, 3, argv), 1);
  EXPECT_EQ(err.text(), "Syntax error: usage diagrams <filename>\n");
  EXPECT_EQ(wintest::liveWindowCount(), windows);
  EXPECT_EQ(WatchedRules::made(), nullptr);
}

TEST_F(SingleDiagramTest, TheModeRunsUntilItsEditorClosesAndSurvivesErrorsMeanwhile) {
  kt::OutCapture out;
  Texts duringRun;
  const int answer = run("diagram", {[&] {
                                       // The lock is taken under the rules' extension.
                                       duringRun.push_back(registerEditedFile(String("diagram.edt")).chars());
                                       // The condition 0 always fails. The closing step comes
                                       // after this one, so it is reached only if the loop
                                       // outlives the error.
                                       QOR_ASSERT_TEXT(0, "a step failed");
                                     },
                                     [this] { closeEditor(); }});
  EXPECT_EQ(answer, 0);
  ASSERT_EQ(duringRun.size(), 1u);
  EXPECT_NE(duringRun[0], "") << "the file is locked while it is edited";
  EXPECT_NE(out.text().find("a step failed"), std::string::npos);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_NE(boxes_.back().find("a step failed"), std::string::npos) << "shown and the loop goes on";
  EXPECT_NE(access("editfile.qor", F_OK), 0) << "the lock goes with the editor";
  EXPECT_TRUE(GraphShower::deleteOnClose());
}

// Quit while another program holds the folder's lock: the name stays marked as edited, and a box
// says so before the program ends.
TEST_F(SingleDiagramTest, ANameLeftInTheLockOnQuitIsSaidInABox) {
  editortest::FolderLockHolder holder;
  run("diagram", {[&] {
        // Held only from this step on: the editor has already taken its own lock by then, and just
        // the release on closing is blocked.
        holder.hold();
        closeEditor();
      }});
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.back(), dir_.path() + "/diagram.edt\n\nAnother program holds the lock of the folder " + dir_.path() +
                               ": the file stays marked as edited in " + dir_.path() +
                               "/editfile.qor until this program has ended");
  EXPECT_TRUE(holder.letGo());
}

TEST_F(SingleDiagramTest, ARefusedLockLeavesAnEditorWithoutAFileName) {
  // The test itself takes the lock first, and the empty answer means it succeeded. The run below
  // then meets a name that is already registered.
  ASSERT_EQ(registerEditedFile(String("diagram.edt")).length(), 0u);
  String name;
  const int answer = run("diagram", {[&] {
                                       // Read before closing, while the editor still exists.
                                       WatchedRules::made()->fileName(name);
                                       closeEditor();
                                     }});
  EXPECT_EQ(answer, 0);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_NE(boxes_.back().find("already edited"), std::string::npos);
  EXPECT_EQ(std::string(name.chars()).find("diagram"), std::string::npos);
  // A second registration is still refused, which shows that closing an editor that never got the
  // lock did not release someone else's.
  EXPECT_NE(registerEditedFile(String("diagram.edt")).length(), 0u) << "the other holder's lock stays";
  unregisterEditedFile(String("diagram.edt"));
}

TEST_F(SingleDiagramTest, AFileThatIsNoDiagramGivesItsLockUpWhenTheEditorCloses) {
  // An empty file and a file with unreadable contents are both tried, each in a run of its own.
  for (const char* contents : {"", "no stored diagram"}) {
    TempDir::write("diagram.edt", contents);
    boxes_.clear();
    String name;
    EXPECT_EQ(run("diagram", {[&] {
                    WatchedRules::made()->fileName(name);
                    closeEditor();
                  }}),
              0);
    EXPECT_FALSE(boxes_.empty()) << "the refusal is shown";
    EXPECT_EQ(std::string(name.chars()).find("diagram"), std::string::npos) << contents;
    EXPECT_NE(access("editfile.qor", F_OK), 0) << "no lock is left behind: " << contents;
  }
}

TEST_F(SingleDiagramTest, ALockLeftByAProgramThatEndedIsTakenOverWithAMessage) {
  const pid_t ended = fork();
  // _exit ends the child without running the test program's exit handlers or flushing its copied
  // buffers.
  if (ended == 0) _exit(0);
  int status = 0;
  // Until it is waited for, the ended child still occupies its process number; afterwards the
  // number names no running process.
  ASSERT_EQ(waitpid(ended, &status, 0), ended);
  char host[256] = "";
  // The array starts zero-filled and its last byte is withheld, so the name is terminated even if
  // it was cut short.
  gethostname(host, sizeof host - 1);
  Set set(16);
  set.add(new String("diagram.edt"));
  // A lock has two entries per file: the bare name, and name/host/process. On host "box" with
  // process 4242 the second would be "diagram.edt/box/4242".
  set.add(new String((std::string("diagram.edt/") + host + "/" + std::to_string(ended)).c_str()));
  std::ostringstream stored;
  storeObject(stored, set);
  set.deleteContents();
  TempDir::write("editfile.qor", stored.str());
  chmod("editfile.qor", 0666);
  String name;
  run("diagram", {[&] {
        WatchedRules::made()->fileName(name);
        closeEditor();
      }});
  // A new file: its "does not exist" comes after the lock's message.
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_NE(boxes_[1].find("has ended"), std::string::npos) << boxes_[0];
  EXPECT_NE(std::string(name.chars()).find("diagram.edt"), std::string::npos) << "the editor has the file";
  EXPECT_NE(access("editfile.qor", F_OK), 0) << "and released it when it closed";
}

// What another user may have put under the lock's name in a folder that both write to. A name
// that cannot hold a lock safely is refused with the folder named, and the diagram opens without
// its file name; otherwise the lock is a new file of this user's, with the user's mask, and what
// stood there is never written.
TEST_F(SingleDiagramTest, ALockNamePlantedByAnotherUserIsNeverWrittenThrough) {
  // Built in the same stored form as a real lock, with an entry for a different file, so it does
  // not clash with diagram.edt. It is kept as text to compare with the planted file afterwards.
  const std::string othersLock = [] {
    Set set(16);
    set.add(new String("b.edt"));
    set.add(new String("b.edt/otherhost/1"));
    std::ostringstream text;
    storeObject(text, set);
    set.deleteContents();
    return text.str();
  }();
  // Shared by the whole table because one plant captures it by reference; it is let go after each
  // run.
  editortest::FolderLockHolder holder;
  const struct {
    const char* what;
    std::function<void()> plant;  // in a folder that holds the user's file home/.profile
    // Whether the run must turn the name down and leave it untouched, or put a new lock file in
    // its place.
    bool refused;
    // Set where planting needs chown to another user, which an ordinary user may not do; such rows
    // are skipped then.
    bool needsRoot;
  } plants[] = {
      {"a symbolic link to the user's file", [] { ASSERT_EQ(symlink("home/.profile", "editfile.qor"), 0); }, true, false},
      {"a symbolic link to nothing", [] { ASSERT_EQ(symlink("home/new", "editfile.qor"), 0); }, true, false},
      {"a directory", [] { ASSERT_EQ(mkdir("editfile.qor", 0777), 0); }, true, false},
      {"a named pipe", [] { ASSERT_EQ(mkfifo("editfile.qor", 0666), 0); }, true, false},
      {"a file larger than any lock",
       [] {
         const int planted = open("editfile.qor", O_WRONLY | O_CREAT | O_EXCL, 0666);
         // 64 << 20 is 67108864 bytes, or 64 MiB. Extending by ftruncate gives the file that size
         // without writing any data.
         ASSERT_EQ(ftruncate(planted, off_t{64} << 20), 0);
         close(planted);
       },
       true, false},
      {"a regular lock while another program holds the folder's flock",
       [&] {
         TempDir::write("editfile.qor", othersLock);
         holder.hold();
       },
       true, false},
      {"a hard link to the user's file", [] { ASSERT_EQ(link("home/.profile", "editfile.qor"), 0); }, false, false},
      {"another user's lock",
       [&] {
         TempDir::write("editfile.qor", othersLock);
         ASSERT_EQ(chown("editfile.qor", 65534, 65534), 0);
         ASSERT_EQ(chmod("editfile.qor", 0644), 0);
         // Kept to see that the file itself stays as it was.
         ASSERT_EQ(link("editfile.qor", "home/others"), 0);
       },
       false, true},
  };
  // 027 takes write from the group and everything from others. A lock created with 0666 then ends
  // up as 0640, the mode checked below.
  const mode_t previousMask = umask(027);
  for (const auto& p : plants) {
    if (p.needsRoot && geteuid() != 0) continue;
    // A fresh folder for each plant, so editfile.qor does not exist until the plant makes it.
    TempDir folder;
    ASSERT_EQ(mkdir("home", 0700), 0);
    TempDir::write("home/.profile", "PATH=/usr/bin\n");
    ASSERT_EQ(chmod("home/.profile", 0600), 0);
    // An ASSERT inside a plant leaves only its lambda; the lstat below stops the test if nothing
    // was planted.
    p.plant();
    struct stat before;
    // lstat looks at the name itself: stat would follow a symbolic link, and would fail on the one
    // that points to nothing.
    ASSERT_EQ(lstat("editfile.qor", &before), 0);
    boxes_.clear();
    String name;
    struct stat lock {};
    std::string lockText;
    {
      editortest::ErrorStreamCapture damagedLockLine;
      run("diagram", {[&] {
            WatchedRules::made()->fileName(name);
            // The lock must be looked at during the run, as it goes when the editor closes. Only a
            // regular file is read, because opening the planted pipe could block.
            if (lstat("editfile.qor", &lock) == 0 && S_ISREG(lock.st_mode)) lockText = TempDir::read("editfile.qor");
            closeEditor();
          }});
    }
    holder.letGo();
    std::string shown;
    for (const std::string& box : boxes_) shown += box + "|";
    EXPECT_EQ(TempDir::read("home/.profile"), "PATH=/usr/bin\n") << p.what;
    struct stat profile;
    ASSERT_EQ(stat("home/.profile", &profile), 0);
    EXPECT_EQ(profile.st_mode & 07777, 0600u) << p.what;
    // The link to nothing must not have been used to create its target.
    EXPECT_EQ(access("home/new", F_OK), -1) << p.what;
    if (p.refused) {
      EXPECT_NE(shown.find("The diagrams of the folder " + folder.path() + " cannot be locked"), std::string::npos)
          << p.what << ": " << shown;
      EXPECT_EQ(std::string(name.chars()).find("diagram"), std::string::npos) << p.what;
      struct stat after;
      ASSERT_EQ(lstat("editfile.qor", &after), 0) << p.what;
      // The same inode and mode mean that the planted entry was neither replaced nor had its
      // permissions changed.
      EXPECT_TRUE(after.st_ino == before.st_ino && after.st_mode == before.st_mode) << p.what << " is left alone";
      continue;
    }
    EXPECT_EQ(shown.find("cannot be locked"), std::string::npos) << p.what << ": " << shown;
    EXPECT_NE(std::string(name.chars()).find("diagram.edt"), std::string::npos) << p.what;
    // For the hard link, the earlier inode is that of home/.profile itself, so a different one
    // shows that the lock shares nothing with the user's file.
    EXPECT_NE(lock.st_ino, before.st_ino) << p.what << ": the lock is a new file";
    EXPECT_EQ(lock.st_uid, geteuid()) << p.what;
    EXPECT_EQ(lock.st_mode & 07777, 0640u) << p.what;
    EXPECT_NE(lockText.find("diagram.edt"), std::string::npos) << p.what;
    if (p.needsRoot) {
      EXPECT_NE(lockText.find("b.edt/otherhost/1"), std::string::npos) << "the other user's entries stay";
      // The second link keeps the planted file reachable after its lock name has gone to a new
      // file, so its contents can still be compared.
      EXPECT_EQ(TempDir::read("home/others"), othersLock);
      struct stat others;
      ASSERT_EQ(stat("home/others", &others), 0);
      EXPECT_TRUE(others.st_uid == 65534 && (others.st_mode & 07777) == 0644) << "and so does their file";
    }
  }
  umask(previousMask);
}

TEST_F(SingleDiagramTest, QuittingWhileTheConsoleIsPausedEndsTheProgram) {
  bool pausedAtQuit = false;
  bool stillPaused = false;
  const int answer = run("diagram", {[] {
                                       std::cout << "the console is up" << std::endl;
                                       // The pause runs its loop inside the click.
                                       SendMessageA(outputWindow->pauseButton()->getHWnd(), BM_CLICK, 0, 0);
                                     },
                                     [&] {
                                       pausedAtQuit = IsWindowEnabled(outputWindow->resumeButton()->getHWnd());
                                       // The quit arrives in the inner loop and has to end the
                                       // outer one as well.
                                       closeEditor();
                                     },
                                     [&] {
                                       // Reached only when the quit was lost inside the pause.
                                       stillPaused = true;
                                       SendMessageA(outputWindow->resumeButton()->getHWnd(), BM_CLICK, 0, 0);
                                       // Together with the resume click this ends both loops, so a
                                       // lost quit shows as a failed check and not as a test that
                                       // hangs.
                                       exitMainLoop(0);
                                     }});
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(pausedAtQuit);
  EXPECT_FALSE(stillPaused) << "the quit ended the pause and the program's loop";
  EXPECT_TRUE(IsWindowEnabled(outputWindow->pauseButton()->getHWnd()));
}

// Pictures of the empty windows for the record, in QOR_SCREENSHOT_DIR (else the current directory).
TEST(EditorScreenshots, TheEmptyDiagramEditorAndTheTextEditor) {
  // This test does not use the fixture, so it sets its own responder and takes it out again at the
  // end.
  platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  const std::string folder = dir ? dir : ".";

  CppTopLevel* diagramTop = new CppTopLevel("diagram");
  GraphEditor* diagram = new GraphEditor(diagramTop, &class_Semantic, String(""), 1, 0, 0, 0, String());
  wintest::resizeWindow(diagramTop->getHWnd(), 640, 480);
  // Lets the pending messages, painting among them, be handled before the picture is taken.
  wintest::runUntilIdle();
  EXPECT_TRUE(wintest::writeWindowPng(diagramTop->getHWnd(), (folder + "/graph_editor_empty.png").c_str()));
  // The editor goes before the window it was built in.
  delete diagram;
  delete diagramTop;

  CppTopLevel* textTop = new CppTopLevel("notes");
  TextEditor* text = new TextEditor(textTop, String("A first line\r\nand a second one\r\n"), String("notes"),
                                    "TextEditor", 0, 1);
  // Unlike the diagram editor above, here the test itself manages the form and shows the window.
  text->form()->manage();
  textTop->show();
  wintest::resizeWindow(textTop->getHWnd(), 640, 480);
  wintest::runUntilIdle();
  EXPECT_TRUE(wintest::writeWindowPng(textTop->getHWnd(), (folder + "/text_editor.png").c_str()));
  delete text;
  delete textTop;
  platform::setMessageBoxResponder(nullptr);
}

}  // namespace
