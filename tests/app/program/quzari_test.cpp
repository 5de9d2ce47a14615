/*
 * Drives the real program from outside: keys and mouse moves go to its windows, code goes in
 * through quzari_eval, and what happened is read from sign files, the posted text, recorded sound
 * and exit statuses. The program works at its own pace, so the tests poll with waitUntil for a
 * result before they check its details. Files that shape a start, such as a broken class, have to
 * be written before startWithFile, and signs left by an earlier round have to be removed before
 * they are awaited again.
 */
#include "foundation/files/paths.h"
#include "tests/app/support/real_program.h"
#include "tests/support/ports.h"
#include "tests/support/sound.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <filesystem>
#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace test;

namespace {

class Quzari : public testing::Test {
protected:
    // The file is named from its own folder, which the program leaves as it starts.
    void startWithFile(std::string_view text)
    {
        writeFile(scratchPath("song.qz"), text);
        mProgram.emplace(std::vector<std::string>{"env", "-C", scratchPath(), binPath("quzari"), "song.qz"});
        ASSERT_TRUE(activateWindow("^song.qz")) << mProgram->output();
    }

    static Sound record() { return recordJack({"Quzari:out_1"}, 1); }

    // A new emplace destroys the earlier Process before it starts the next, so a test may start
    // the program several times.
    std::optional<Process> mProgram;
};

} // namespace

TEST_F(Quzari, TypeCodePressAKeyHearIt)
{
    ASSERT_NO_FATAL_FAILURE(startWithFile(""));
    evaluateByKey("{ Sine.ar(440) * 0.1 }.play");
    Sound sound;
    // A sine of amplitude 0.1 has an rms of about 0.071. A recording that is only half filled with
    // it comes to 0.05, so 0.06 waits for one that the tone mostly fills. The pitch and the peak
    // are then taken from that same recording.
    ASSERT_TRUE(waitUntil([&] { return rms((sound = record()).channels[0]) > 0.06; }));
    EXPECT_NEAR(pitch(sound.channels[0], sound.sampleRate), 440, 1);
    EXPECT_NEAR(peak(sound.channels[0]), 0.1, 0.005);

    pressKeys("F6");
    EXPECT_TRUE(waitUntil([] { return peak(record().channels[0]) == 0; }));
    EXPECT_EQ(mProgram->stop(SIGTERM).status, 0) << mProgram->output();
}

TEST_F(Quzari, AnOpenedFileIsEvaluatedFromItsFirstLine)
{
    ASSERT_NO_FATAL_FAILURE(startWithFile(signCode("first") + "\n" + signCode("second") + "\n"));
    const auto exists = [](const char* sign) { return std::filesystem::exists(scratchPath(sign)); };
    pressKeys("shift+Return");
    // Waiting for either sign lets a wrong first line fail at the next check instead of running
    // into the time limit.
    ASSERT_TRUE(waitUntil([&] { return exists("first") || exists("second"); }));
    EXPECT_FALSE(exists("second"));
    // Evaluating still steps on to the next line.
    pressKeys("shift+Return");
    EXPECT_TRUE(waitForSign("second"));
}

TEST_F(Quzari, EachEvaluationSaysThatThereIsNoLibrary)
{
    const std::string broken = qz_GetUserExtensionDirectory() + "/broken.qz";
    // Written before the start, so that the program comes up without a library.
    writeFile(broken, "Broken { oops ");
    ASSERT_NO_FATAL_FAILURE(startWithFile("1 + 1\n"));
    pressKeys("ctrl+shift+k");
    const std::vector<std::string> commands = {"shift+Return", "KP_Enter", "F2", "shift+F2", "F12"};
    for (const std::string& keys : commands)
        pressKeys(keys);

    // The posted text can be read only with a working library, so the cause is removed and F7
    // compiles again. The window still holds the earlier messages, one for each of the five
    // commands.
    std::filesystem::remove(broken);
    pressKeys("F7");
    std::string posted;
    ASSERT_TRUE(waitUntil([&] { return !(posted = postWindowText()).empty(); }));
    EXPECT_EQ(occurrences(posted, "Library has not been compiled successfully.\n"), commands.size())
        << posted;
}

// The windows are compared by the places in a long text that clicks at the same points hit. The text is not
// kept as unsaved work, which the next start would open.
TEST_F(Quzari, ARecompilationAfterAFailedStartGivesTheSettingsOfANormalStart)
{
    std::string words;
    for (int i = 0; i < 200; ++i)
        words += "word ";
    // Every selection is put at 0, so that a start other than 0 shows later that a click has
    // arrived.
    const std::string fill = "CocoaDocument.all.do { |document| document.text = \"" + words
                             + "\"; document.select(0, 0); document.markUnedited }";
    const std::string read = "File.use(\"" + scratchPath("hits")
                             + "\", \"w\", "
                               "_.write(CocoaDocument.all.collect(_.selectionStart).asString))";
    // Fills the documents, clicks once in each window, returns the selection starts as text and
    // stops the program, so that the next start is a fresh one.
    const auto hits = [&] {
        EXPECT_TRUE(waitUntil([&] { return run({binPath("quzari_eval")}, fill).status == 0; }));
        for (const char* title : {"^song.qz", "^Post Window"})
            xdotool({"search", "--sync", "--onlyvisible", "--name", title, "mousemove", "--window", "%1",
                     "150", "100", "click", "1"});
        std::string found;
        // The starts are printed as an array, the first after "[" and the others after a space. A
        // number that begins with 0 there is a click not yet taken, so the reading is repeated
        // until none is left.
        EXPECT_TRUE(waitUntil([&] {
            return run({binPath("quzari_eval")}, read).status == 0
                   && (found = readFile(scratchPath("hits"))).find(" 0") == found.npos
                   && !found.starts_with("[0");
        }));
        EXPECT_EQ(mProgram->stop(SIGTERM).status, 0) << mProgram->output();
        return found;
    };
    ASSERT_NO_FATAL_FAILURE(startWithFile(""));
    const std::string normal = hits();

    const std::string broken = qz_GetUserExtensionDirectory() + "/broken.qz";
    writeFile(broken, "Broken { oops ");
    ASSERT_NO_FATAL_FAILURE(startWithFile(""));
    // The file has to be there for the first compilation, which fails, and gone for the second,
    // which succeeds.
    std::filesystem::remove(broken);
    pressKeys("F7");
    EXPECT_EQ(hits(), normal);
}

TEST_F(Quzari, AParseErrorIsPostedOnceWithWhatIsWrongWithTheBrackets)
{
    ASSERT_NO_FATAL_FAILURE(startWithFile(""));
    evaluateByKey("{ Sine.ar(440 * 0.1 }.play");
    std::string posted;
    // The text in which the failure was found is kept, and the counts below are taken from it.
    ASSERT_TRUE(waitUntil([&] { return (posted = postWindowText()).find("parse failed") != posted.npos; }));
    EXPECT_EQ(occurrences(posted, "Parse error"), 1) << posted;
    EXPECT_EQ(occurrences(posted, "opening bracket was a '(', but found a '}'"), 1) << posted;
}

TEST_F(Quzari, TheKeysOfTheMenusEditAndQuittingAsksToSave)
{
    // With all selected, uncommenting gives "a\nb\n", indenting puts a tab before each line, and
    // commenting puts "//" before the tabs. The copy is pasted at the end, which doubles the two
    // lines.
    ASSERT_NO_FATAL_FAILURE(startWithFile("a\n//b\n"));
    for (const char* keys : {"ctrl+a", "ctrl+shift+slash", "ctrl+bracketright", "ctrl+slash", "ctrl+c",
                             "ctrl+End", "ctrl+v", "ctrl+q"})
        pressKeys(keys);
    ASSERT_TRUE(activateWindow("^Unsaved Changes"));
    pressKeys("Return");
    // The file is read only after the program has ended, when the save that Return chose is done.
    EXPECT_EQ(mProgram->finish().status, 0) << mProgram->output();
    EXPECT_EQ(readFile(scratchPath("song.qz")), "//\ta\n//\tb\n//\ta\n//\tb\n");
}

// Quit by its key, when the library can quit the server, and killed, when it cannot.
TEST_F(Quzari, AServerProgramThatItLaunchedEndsWithIt)
{
    constexpr int port = 57170;
    const std::string boot = "Server(NetAddr(\"127.0.0.1\", " + std::to_string(port)
                             + "), ServerOptions.new.device_(\"null\")).boot { " + signCode("up") + " }";
    // 0 stands for quitting by the key, with status 0. A kill by SIGKILL, which is 9, is expected
    // as 128 + 9 = 137.
    for (const int signal : {0, SIGKILL}) {
        // The sign of the first round would otherwise end the second round's wait before its
        // server is up.
        std::filesystem::remove(scratchPath("up"));
        ASSERT_NO_FATAL_FAILURE(startWithFile(""));
        ASSERT_EQ(run({binPath("quzari_eval")}, boot).status, 0);
        ASSERT_TRUE(waitForSign("up"));
        // Shows that the server holds the port; without this, a free port at the end would prove
        // nothing.
        ASSERT_FALSE(isUdpPortFree(port));
        if (signal)
            kill(mProgram->pid(), signal);
        else
            pressKeys("ctrl+q");
        EXPECT_EQ(mProgram->finish().status, signal ? 128 + signal : 0) << mProgram->output();
        EXPECT_TRUE(waitUntil([] { return isUdpPortFree(port); }, 2)) << signal;
    }
}

// A take that streams to a file is whole when the program ends by 0.exit or by its key, or when a
// recompilation ends the library: it holds a rising ramp without a gap, up to the last sample that was heard.
TEST_F(Quzari, ATakeIsWholeHoweverTheProgramEnds)
{
    const std::string path = scratchPath("take.wav");
    // The same ramp goes to the file and to the output, so a value that was heard can be looked
    // for in the take.
    const std::string recording = "~take = Buffer.streamTo(\"" + path
                                  + "\", 1, \"WAV\", \"float\"); "
                                    "~synth = { var ramp = Saw.ar(0.05) * 0.5; FileOut.ar(~take, ramp); "
                                    "BusOutTimed.ar(0, [ramp, ramp]) }.play; Server.default.sync { "
                                  + signCode("recording") + " }";
    // The saw rises by 2 in each period of 20 seconds, and half of that is 1, so the ramp climbs
    // 0.05 a second, spread over 48000 samples.
    const double step = 0.05 / 48000;
    for (const char* keys : {"0.exit", "ctrl+q", "F7"}) {
        SCOPED_TRACE(keys);
        std::filesystem::remove(scratchPath("recording"));
        std::filesystem::remove(path);
        ASSERT_NO_FATAL_FAILURE(startWithFile(""));
        ASSERT_EQ(run({binPath("quzari_eval")}, recording).status, 0);
        ASSERT_TRUE(waitForSign("recording"));
        const std::vector<float> heard = record().channels[0];
        // The string_view makes this compare the characters; two plain char pointers would be
        // compared by address.
        if (keys == std::string_view("0.exit"))
            evaluateByKey(keys);
        else
            pressKeys(keys);
        // A recompilation leaves the program running; the take is in place once it is closed.
        if (keys == std::string_view("F7")) {
            EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(path); })) << mProgram->output();
            pressKeys("ctrl+q");
        }
        EXPECT_EQ(mProgram->finish().status, 0) << mProgram->output();

        const std::vector<float> take = readSound(path).channels[0];
        ASSERT_GT(take.size(), 48000);
        double largestStep = 0;
        for (size_t i = 1; i < take.size(); ++i)
            largestStep = std::max(largestStep, double(std::abs(take[i] - take[i - 1])));
        // One lost sample doubles the step, which is the limit. The ramp's fall at the end of a
        // period would also count as a large step, so the take has to stay clear of it.
        EXPECT_LT(largestStep, 2 * step);
        // The ramp rises with time, so a last value no lower than the one heard means that the
        // take reaches at least as far.
        EXPECT_GE(take.back(), heard.back() - step);
    }
}

TEST_F(Quzari, OnlyTheFirstStartWelcomes)
{
    mProgram.emplace(std::vector{binPath("quzari")});
    ASSERT_TRUE(activateWindow("^Welcome.qz"));
    pressKeys("ctrl+q");
    EXPECT_EQ(mProgram->finish().status, 0) << mProgram->output();

    mProgram.emplace(std::vector{binPath("quzari")});
    ASSERT_TRUE(activateWindow("^Post Window"));
    // The number of documents becomes the exit status: 1 is the post window alone, with no welcome
    // beside it.
    evaluateByKey("CocoaDocument.all.size.exit");
    EXPECT_EQ(mProgram->finish().status, 1) << mProgram->output();
}

// Code runs with the rights of the user who runs the program, so another user's program is refused. Only
// root can be a second user here; ServiceCallers.AreRefusedUnlessTheyAreTheUser checks the rule without.
TEST_F(Quzari, TheServiceEvaluatesOnlyForItsOwnUser)
{
    ASSERT_NO_FATAL_FAILURE(startWithFile(""));
    const std::string mark = scratchPath("ran");
    const std::string code = "File.use(\"" + mark + "\", \"w\", _.write(\"ran\"))";
    if (geteuid() == 0) {
        // The sandbox keeps its folder to itself; the other user needs only to reach the bus in it.
        const std::string bus = std::string(getenv("DBUS_SESSION_BUS_ADDRESS")).substr(strlen("unix:path="));
        // Mode 0711 lets other users pass through the folder to the bus without listing what is in
        // it.
        ASSERT_EQ(chmod(std::filesystem::path(bus).parent_path().c_str(), 0711), 0);
        const Outcome stranger = run(
            {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", binPath("quzari_eval")}, code);
        EXPECT_EQ(stranger.status, 1);
        EXPECT_THAT(stranger.output, testing::HasSubstr("only programs of user 0 may evaluate code here, and "
                                                        "the caller runs as user 65534"));
        // The refusal has to come before the code runs, not after it.
        EXPECT_FALSE(std::filesystem::exists(mark));
    }
    // The same code succeeds for the program's own user, so it was the caller that was refused,
    // not the code.
    EXPECT_EQ(run({binPath("quzari_eval")}, code).status, 0);
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(mark); }));
}

TEST_F(Quzari, TheLanguageHearsOfSleepAndWaking)
{
    // The test plays the login service on its own bus. The address has to be set before the
    // program starts, as the program inherits the environment.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", getenv("DBUS_SESSION_BUS_ADDRESS"), true);
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerService("org.freedesktop.login1"));
    ASSERT_NO_FATAL_FAILURE(startWithFile("thisProcess.sleepAction = { " + signCode("asleep") + " };"
                                          + "thisProcess.wakeAction = { " + signCode("awake") + " };"
                                          + signCode("ready")));
    pressKeys("KP_Enter");
    // The signals are sent once, so both actions have to be set before the first goes out.
    ASSERT_TRUE(waitForSign("ready"));
    for (bool sleeps : {true, false}) {
        const char* manager = "org.freedesktop.login1.Manager";
        // The argument is true before the sleep and false after waking.
        bus.send(QDBusMessage::createSignal("/org/freedesktop/login1", manager, "PrepareForSleep") << sleeps);
        EXPECT_TRUE(waitForSign(sleeps ? "asleep" : "awake"));
    }
}

TEST_F(Quzari, ADocumentsBoundsAreItsFrameFromTheBottomOfTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(startWithFile("CocoaDocument.current.bounds = Rect(100, 24, 500, 400)"));
    pressKeys("KP_Enter");
    // The root's children are the frames, and the test's screen is 1024 high.
    ASSERT_TRUE(waitUntil([] {
        // The bounds count from the bottom: 1024 - 24 - 400 = 600 is the distance of the frame's
        // top from the top of the screen.
        return run({"xwininfo", "-root", "-children"}).output.find("500x400+100+600") != std::string::npos;
    }));
    pressKeys("Return");
    evaluateByKey("(CocoaDocument.current.bounds == Rect(100, 24, 500, 400)).if(0, 1).exit");
    EXPECT_EQ(mProgram->finish().status, 0) << mProgram->output();
}

TEST_F(Quzari, TheKeysOfTheMenusWorkInAWindowOfTheLanguage)
{
    // Status 7 is neither the 0 of a normal end nor a common failure, so it can only come from the
    // action that F5 runs.
    ASSERT_NO_FATAL_FAILURE(startWithFile("thisProcess.runAction = { 7.exit }; QZWindow(\"Knobs\").front"));
    pressKeys("KP_Enter");
    ASSERT_TRUE(activateWindow("^Knobs"));
    pressKeys("F5");
    EXPECT_EQ(mProgram->finish().status, 7) << mProgram->output();
}

// A drag calls a slider's action on every move; an action that fails each time is reported once in full,
// and then counted.
TEST_F(Quzari, ASliderWhoseActionFailsIsReportedOnceForADrag)
{
    ASSERT_NO_FATAL_FAILURE(startWithFile("w = QZWindow(\"Drag\", Rect(100, 100, 400, 60)).front;\n"
                                          "QZSlider(w, Rect(10, 10, 380, 40)).action_({ |v| v.value.foo })"));
    // The second line needs the window made by the first, so both are selected and evaluated
    // together.
    pressKeys("ctrl+a");
    pressKeys("shift+Return");
    ASSERT_TRUE(activateWindow("^Drag")) << mProgram->output();
    // The output ends in a newline; reading it as a number and writing it out again leaves only
    // the digits.
    const std::string window = std::to_string(std::stoul(xdotool({"getactivewindow"}).output));
    xdotool({"mousemove", "--window", window, "20", "30", "mousedown", "1"});
    for (int x = 30; x <= 380; x += 10)
        xdotool({"mousemove", "--window", window, std::to_string(x), "30"});
    xdotool({"mouseup", "1"});

    const std::string report = "• ERROR: Message 'foo' not understood by Float.";
    std::string posted;
    // The count follows the full report as the same message with " (" after it, so once it is
    // there the report has been posted too.
    ASSERT_TRUE(waitUntil([&] {
        return (posted = postWindowText()).find(report + " (") != std::string::npos;
    })) << posted;
    // A drag that takes more than a second is counted in more than one line.
    size_t whole = 0;
    // The newline right after the message tells the full report from the counting lines, which go
    // on with " (".
    for (size_t at = posted.find(report + "\n"); at != std::string::npos;
         at = posted.find(report + "\n", at + 1))
        ++whole;
    EXPECT_EQ(whole, 1) << posted;
}
