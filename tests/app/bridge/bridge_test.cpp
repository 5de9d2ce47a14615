/*
 * Tests how the language makes, calls and listens to native objects, by evaluating code in a
 * running application and comparing the text that results. Most tests are tables of `Case` rows
 * that `expectAll` runs through `outcome`, which turns a raised error into its code. Work that the
 * bridge defers is checked with `later`, which lets the event loop settle before it reads what was
 * posted. Rows and statements in one test share the interpreter's variables, so their order
 * matters.
 */
#include "app/controller.h"
#include "tests/app/support/running_application.h"

#include <QApplication>
#include <QWidget>
#include <gmock/gmock.h>

using testing::EndsWith;
using testing::MatchesRegex;

namespace {

struct Case {
    std::string code, output;
};

class Bridge : public RunningApplication {
protected:
    // `b` is the test bundle and `e` its Echo.
    void SetUp() override
    {
        RunningApplication::SetUp();
        // A fatal assertion, since without the bundle and its Echo the body of the test would only
        // add misleading failures.
        ASSERT_EQ(evaluate("b = QZNSBundle(\"" TEST_BUNDLE "\"); e = b.makePrincipal; e.nativeClassName"),
                  "Echo");
    }

    // What the code posts, then its value or the code of the primitive that failed.
    std::string outcome(const std::string& code)
    {
        // Without an error, `try` answers the value of the code itself. A failing row therefore
        // reads as any posted message followed by a number such as 5002.
        return evaluate("try { " + code + " } { |error| error.code }");
    }
    // A row may use variables that an earlier row has set. A mismatch does not stop the loop, and
    // the message names the code of the row that failed.
    void expectAll(std::initializer_list<Case> cases)
    {
        for (const auto& [code, output] : cases)
            EXPECT_EQ(outcome(code), output) << code;
    }
    // What is posted once the code has returned, by the work that it deferred.
    std::string later(const std::string& code)
    {
        // The result is dropped, and with it anything posted during the call. Text that came too
        // early would thus be missing from the answer.
        evaluate(code);
        settle();
        return posted();
    }
    static int windowsNamed(const QString& name)
    {
        // Qt lists hidden windows here too, so the count falls only when a window is destroyed,
        // not when it is closed.
        return int(std::ranges::count(QApplication::topLevelWidgets(), name, &QObject::objectName));
    }
};

} // namespace

TEST_F(Bridge, ValuesOfEveryTypeCrossBothWays)
{
    // Structures may be given as arrays, and the missing height in `[3]` becomes 0. The time value
    // 4294967301 is 2^32 + 5, of which the low 32 bits are left, so 5 comes back. `fill::` writes
    // into the caller's own array, and its count of 2 leaves the third element at 0. A surplus
    // argument is ignored. The last two rows have results that cannot be converted: a structure
    // gives a warning and nil, and an unknown type raises 5000.
    expectAll({
        {R"(e.invoke("c:", [-3]))", "-3"},
        {R"(e.invoke("C:", [200]))", "-56"},
        {R"(e.invoke("s:", [-7.9]))", "-7"},
        {R"(e.invoke("S:", [65535]))", "-1"},
        {R"(e.invoke("i:", [true, 'surplus']))", "1"},
        {R"(e.invoke("I:", [-2]))", "-2"},
        {R"(e.invoke("f:", [0.1]) == 0.1)", "false"},
        {R"(e.invoke("d:", [0.1]) == 0.1)", "true"},
        {R"(e.invoke("B:", [true]))", "true"},
        {R"(e.invoke("enumerator:", [2]))", "2"},
        {R"(e.invoke("text:", ["12345678"]))", "12345678"},
        {R"(e.invoke("selector:", ["a:b:"]))", "a:b:"},
        {R"(e.invoke("string:", ["naïve"]))", "naïve"},
        {R"(e.invoke("color:", [Color(1, 0, 1, 0)]) == Color(1, 0, 1, 0))", "true"},
        {R"(e.invoke("variant:", [2.5]).invoke("doubleValue"))", "2.5"},
        {R"(e.invoke("object:", [7]).invoke("intValue"))", "7"},
        {R"(e.invoke("object:", ["boxed"]))", "boxed"},
        {R"(e.invoke("object:", [nil]))", "nil"},
        {R"(e.invoke("echo:", [e]).handle === e.handle)", "true"},
        {R"(e.invoke("second:", [[b, e]]).nativeClassName)", "Echo"},
        {R"(e.invoke("rect:", [Rect(1, 2, 3, 4)]) == Rect(1, 2, 3, 4))", "true"},
        {R"(e.invoke("point:", [Point(0.5, 2)]) == Point(0.5, 2))", "true"},
        {R"(e.invoke("size:", [[3]]) == [3, 0])", "true"},
        {R"(e.invoke("range:", [[3, 4]]))", "[3, 4]"},
        {R"(e.invoke("time:", [[4294967301.0, 600]]))", "[5, 600, 0]"},
        {R"(e.invoke("duration:", [[[1, 2], [3, 4, 1]]]))", "[3, 4, 1]"},
        {R"(a = Int32Array[0, 0, 0]; e.invoke("fill::", [a, 2]); a.asArray)", "[1, 2, 0]"},
        {R"(e.invoke("undescribed") === e)", "true"},
        {R"(e.invoke("timeRange"))", "Warning: CocoaBridge objc structure type not supported.\nnil"},
        {R"(e.invoke("q"))", "ERROR: ObjcType conversion not handled: q!\n"
                             "ERROR: CocoaBridge returned object type: q is not-of-type _C_ID !\n5000"},
    });
}

// A value of the wrong kind is refused with 5002 and not converted, even where it looks close: 1
// is no Boolean, and false is no float, although `i:` takes true as 1. Where a message is posted,
// it counts arguments from 0 and names the declared type.
TEST_F(Bridge, AnArgumentMustFitTheDeclaredType)
{
    // Code 5000 appears instead for an array that is too short or holds nil where a structure is
    // wanted, for a bare symbol, and for an argument list that is empty or not an array. The
    // rectangle with a nil width shows that the fields are checked as well as the class.
    expectAll({
        {R"(e.invoke("B:", [1]))", "wrong type (Integer) at arg: 0 expected B \n5002"},
        {R"(e.invoke("enumerator:", [99]))", "wrong type (Integer) at arg: 0 expected i \n5002"},
        {R"(e.invoke("string:", [1]))", "wrong type (Integer) at arg: 0 expected @ \n5002"},
        {R"(e.invoke("B:", [1.5]))", "wrong type (Float / Double) at arg: 0 expected float\n5002"},
        {R"(e.invoke("f:", [false]))", "wrong type (Boolean False) at arg: 0 expected f \n5002"},
        {R"(e.invoke("text:", [nil]))", "wrong type (Nil) at arg: 0 expected * \n5002"},
        {R"(e.invoke("echo:", [b]))", "wrong type (QZNSObject) at arg: 0 expected @ \n5002"},
        {R"(e.invoke("point:", [Rect()]))", "wrong type (Rect) at arg: 0 expected { \n5002"},
        {R"(e.invoke("rect:", [Rect(1, 2, 3, 4).width_(nil)]))", "5002"},
        {R"(e.invoke("rect:", [Point(1, 2)]))", "5002"},
        {R"(e.invoke("object:", [Signal[1]]))", "wrong type (Signal) at arg: 0 expected @ \n5002"},
        {R"(e.invoke("fill::", [Int8Array[1], 1]))", "wrong type (Int8Array) at arg: 0 expected ^ \n5002"},
        {R"(e.invoke("fill::", [Int32Array[1], "1"]))", "wrong type (String) at arg: 1 expected i \n5002"},
        {R"(e.invoke("second:", [[1, 2]]))", "wrong type (Array) at arg: 0 expected ^ \n5002"},
        {R"(e.invoke("size:", [[1, nil]]))", "5000"},
        {R"(e.invoke("time:", [[1]]))", "wrong number of elements in Array : 2 elements expected\n5000"},
        {R"(e.invoke("object:", ['symbol']))", "ERROR: bad argument type or Nil argument !\n5000"},
        {R"(e.invoke("i:", []))", "5000"},
        {R"(e.invoke("i:", 3))", "5000"},
    });
}

// A failure shows in one of three ways: a raised code, a nil result, or a warning after which the
// receiver is answered as usual. Invoking an unknown method on an existing object does the last,
// whereas an unknown method used to create an object gives nil.
TEST_F(Bridge, WhatCannotBeMadeOrSentIsReported)
{
    // `initWithFrame:` takes one argument, so both none and two are refused, and a point in place
    // of the rectangle fails on its type. A C++ exception thrown inside a native method does not
    // leave the bridge: it is caught, posted with its type and text, and raised as 5000.
    expectAll({
        {R"(QZNSObject(""))", "ERROR: CocoaBridge NSClass name invalid\n5000"},
        {R"(QZNSObject("Nothing"))", "ERROR: CocoaBridge Failed finding valid NSClass\n5000"},
        {R"(QZNSObject(3))", "5002"},
        {R"(QZNSObject("QTimer", "fly"))", "Warning: NSClass: QTimer does not respond to: fly \nnil"},
        {R"(QZNSObject("QWidget", "initWithFrame:"))", "Warning: CocoaBridge mismatching arguments \n5000"},
        {R"(QZNSObject("QWidget", "initWithFrame:", [1, 2]))",
         "Warning: NSClass: QWidget numberOfArguments does not match: 1, provided: 2 \n5000"},
        {R"(QZNSObject("QWidget", "initWithFrame:", [Point(1, 2)]))",
         "ERROR: CocoaBridge failed setting arguments for Invocation\n5002"},
        {R"(b.make("QTimer"))", "class QTimer not found in bundle\n5000"},
        {R"(b.make("Echo", "initWithName:"))", "Warning: mismatching arguments \n5000"},
        {R"(QZNSBundle.fromHandle(e.handle).makePrincipal)", "5000"},
        {R"(QZNSBundle("/etc/passwd"))", "nil"},
        {R"(e.invoke("fly") === e)", "Warning: Echo does not respond to: fly \ntrue"},
        {R"(e.invoke(""))", "ERROR: Method argument is invalid !\n5000"},
        {R"(e.invoke("fail"))", "ERROR: CocoaBridge exception caught: std::runtime_error as asked\n5000"},
        {R"(w = QZNSObject("QWidget"); w.invoke("addSubview:", [w]))",
         "ERROR: CocoaBridge exception caught: std::invalid_argument a widget cannot lie inside itself\n5000"},
        {R"(e.setAction {} === e)", "Warning: Echo does not respond to setAction:.\ntrue"},
        {R"(e.prSetDelegate(Object))", "5002"},
    });
    // The same call answers "Echo" in `SetUp`, so 5009 comes from the way it is evaluated here and
    // not from the object.
    EXPECT_EQ(evaluateWithoutOS("try { e.nativeClassName } { |error| error.code }"), "5009");
}

// The row that sets `d` must come before the three rows that copy bytes from it.
TEST_F(Bridge, ObjectsAreMadeByClassesAndBundlesAndInspected)
{
    // A timer is a QObject but not a QWidget, hence `[true, false]`. The data holds three bytes,
    // so asking for 4 copies "abc" and leaves the last two of the five dashes. Three bytes for the
    // two of a one-element `Int16Array` give 5004, a plain array gives 5002, and a count of zero
    // copies nothing and answers nil. A result that is no object, as from `i:`, leaves the wrapper
    // without a handle.
    expectAll({
        {R"(QZNSObject('QSlider', 'new').madeAs)", "QSlider"},
        {R"(QZNSObject("QZString", "initWithValue:", ["text"]))", "text"},
        {R"(b.make("Echo", "initWithName:", ["Ann"]).invoke("objectName"))", "Ann"},
        {R"(QZNSObject.classNamed("Asker").objectFor("new").isNativeKindOf("Asker"))", "true"},
        {R"(t = QZNSObject.fromClass("QTimer", "new"); ["QObject", "QWidget"].collect(t.isNativeKindOf(_)))",
         "[true, false]"},
        {R"(e.objectFor("string:", "text").text ++ e.text)", "textEcho"},
        {R"(e.objectFor("i:", 1).handle)", "nil"},
        {R"(d = e.invoke("data:", ["abc"]); d.copyBytesTo("-----".copy, 4))", "abc--"},
        {R"(d.copyBytesTo(Int16Array[0], 3))", "5004"},
        {R"(d.copyBytesTo([0], 1))", "5002"},
        {R"(d.copyBytesTo(Int8Array[0], 0))", "nil"},
    });
}

TEST_F(Bridge, ADeferredCallKeepsItsArgumentsAndNoticesWhatHasGone)
{
    // The sum is still 0 here because the deferred call has not run. The array is changed after
    // queueing, so the later 3 is 1 + 2 from a copy made at the call; reading the live array would
    // give 9 + 2 = 11.
    EXPECT_EQ(
        evaluate(
            R"(a = Signal[1, 2]; e.invokeLater("rememberSum::", [a, 2]); a[0] = 9; e.invoke("sum") == 0)"),
        "true");
    settle();
    EXPECT_EQ(evaluate(R"(e.invoke("sum") == 3)"), "true");
    // No caller is left to receive an error from a deferred call, so it can only be posted. Just
    // the end of the text is compared.
    EXPECT_THAT(later(R"(e.invokeLater("fail"))"), EndsWith("as asked\n"));

    // Both the deletion and the call are now waiting for the event loop.
    evaluate(R"(e.invoke("deleteLater").invokeLater("fail"))");
    // Handles the deletion alone, so the object is gone before `settle` reaches the call. The call
    // must then be dropped without a word.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_EQ(posted(), "");

    // With `defer: true` the object does not exist until the event loop has run, so its wrapper
    // has no handle yet.
    EXPECT_EQ(evaluate(R"(QZNSObject("QDial", defer: true).handle)"), "nil");
    settle();
    // The dial is the only entry, so the Echo deleted above has left the pool. The closing `0`
    // gives the evaluation a fixed value to match.
    EXPECT_THAT(
        evaluate("QZBridged.dumpPool; 0"),
        MatchesRegex("\n--- POOL DUMP  1 ---\nOBJECT \\(0x[0-9a-f]+\\), CLASS \\(QDial\\), IDX\\(0\\)\n"
                     "--- END OF DUMP ---\n0"));
}

TEST_F(Bridge, ThePoolOwnsObjectsAndAWrapperNeverOutlivesOne)
{
    const std::string makeWindow =
        R"(w = QZNSObject("QWidget").invoke("setObjectName:", ["w"]).invoke("show");)";
    const std::string gone = "ERROR: no valid NSObject to defer Invocation to !\n5000";
    // The label becomes a child of the window, and `v` is a second wrapper of the same window.
    // Both must notice when the window is freed through `w`.
    later(makeWindow + R"(c = QZNSObject("QLabel"); w.invoke("addSubview:", [c]); v = w.copy)");
    EXPECT_EQ(windowsNamed("w"), 1);
    later("w.free");
    EXPECT_EQ(windowsNamed("w"), 0);
    // Qt destroys a child widget with its parent, so the label's wrapper fails just as the
    // window's copy does. Freeing `w` twice only posts a notice. Emptying the pool takes the Echo
    // from `SetUp` too, so using `e` must come last.
    expectAll({
        {R"(v.invoke("show"))", gone},
        {R"(c.invoke("show"))", gone},
        {"w.free; 0", "QZNSObject object pointer is nil\n0"},
        {"QZBridged.freePool.dumpPool; 0", "POOL FREED\n\n--- POOL DUMP  0 ---\n--- END OF DUMP ---\n0"},
        {"e.nativeClassName", "5000"},
    });

    later(makeWindow + R"(w.delegate.action = { "closed".postln })");
    // Recompiling discards the language objects, wrapper and closing action included. The window
    // must go with them, or it would stay open with nothing to control it.
    QZVirtualMachine::sharedInstance().compileLibrary();
    settle();
    EXPECT_EQ(windowsNamed("w"), 0);
}

// The method named in `setAction` decides what the function receives: the check box passes its
// state, 1 and then 0 for two clicks, and the slider passes its value. The slider's second
// `setAction` replaces the first, so 7 is posted once. The array rows cover a comparison by value
// and an array with no elements.
TEST_F(Bridge, ControlsCallTheirActionsOnceThePrimitiveHasReturned)
{
    const Case cases[] = {
        {R"(QZNSObject("QPushButton").setAction(f).invoke("click"))", "1"},
        {R"(QZNSObject("QCheckBox").setAction(f, "doStateAction:").invoke("click").invoke("click"))", "1\n0"},
        {R"(QZNSObject("QSlider").setAction(f).setAction(f, "doIntAction:").invoke("setValue:", [7]))", "7"},
        {R"(QZNSObject("QDoubleSpinBox").setAction(f, "doFloatAction:").invoke("setValue:", [0.5]))", "0.5"},
        {R"(b.make("Asker").setAction({ |a| f.value(a == DoubleArray[0.5, 2]) }, "doArrayAction:").invoke("click"))",
         "true"},
        {R"(b.make("Asker").setAction({ |a| f.value(a.size) }, "doFloatArrayAction:")
                .invoke("setArraySize:", [0]).invoke("click"))",
         "0"},
        {R"(b.make("Asker").setAction(f, "doQZObjectAction:").invoke("click"))", "QZCocoaToLangAction"},
        // The wrapper is unreachable, and the action frees its own sender.
        {R"(p = QZNSObject("QPushButton"); p.copy.setAction { p.free; f.value(2) }; p.invokeLater("click"))",
         "2"},
    };
    // Evaluated before the loop because the rows refer to `f`, which stays defined between them.
    evaluate("f = { |value| value.postln }");
    for (const auto& [code, output] : cases)
        EXPECT_EQ(later(code), output + "\n") << code;
}

TEST_F(Bridge, ADelegateHearsSignalsAndTheClosingOfItsWindow)
{
    // The address differs from run to run, so the message is matched by pattern. `s` and `d` are
    // used by the statements that follow.
    EXPECT_THAT(evaluate(R"(s = QZNSObject("QSlider"); d = s.delegate; 0)"),
                MatchesRegex("delegate created successfully for object 0x[0-9a-f]+ of class QSlider\n0"));
    // The type string has digits and an `r` among its letters, and the two `i` arguments must
    // still arrive as 2 and 5.
    EXPECT_EQ(later(R"(d.answer("rangeChanged::", { |...range| range.postln }, "v16@0:4i8ri12");
                       s.invoke("setRange::", [2, 5]))"),
              "[2, 5]\n");
    // After `ignore` the second change of range posts nothing, so the closing of the window is all
    // that is heard.
    EXPECT_EQ(later(R"(d.ignore("rangeChanged::").action = { "closed".postln };
                       s.invoke("setRange::", [3, 6]).invoke("show").invoke("close"))"),
              "closed\n");
    // An object keeps its first delegate, and the refused action is left without a handle. The
    // type string in the last row opens a structure that it never closes, so no signature can be
    // made from it.
    expectAll({
        {"a = QZNSAction.new; s.prSetDelegate(a); a.handle",
         "Warning: There is already a delegate for this NSObject (QZCocoaToLangAction).\nnil"},
        {"e.delegate; 0", "Warning: creating a void delegate\n0"},
        {R"(d.answer("x", nil, "v@:{"); 0)",
         "ERROR: CocoaBridge Failed Creating valid signature for delegate !\n0"},
    });

    // The timer is freed from inside its own signal, and the function must still run on to its
    // post.
    evaluate(R"(t = QZNSObject("QTimer"); t.delegate.answer("timeout", { t.free; "fired".postln });
                t.invoke("start:", [1]))");
    // The timer fires by the clock and is not work already queued, so the test waits for the text
    // instead of settling once.
    EXPECT_TRUE(runUntil([this] { return posted() == "fired\n"; }));
}

// The first type in the string is that of the answer, `@:` stands for the receiver and the
// selector, and the arguments follow. Asker keeps the answer it received, and the test reads it
// back as the text of a `QVariant` through `objectName`.
TEST_F(Bridge, AForwardedMessageTakesArgumentsAndAnswersByItsTypes)
{
    const std::string none = "QVariant(Invalid)", wrong = "ERROR: Cocoa Bridge wrong type. expected ";
    // In the first row the rectangle's height of 4 is joined to the text, giving "text4". A value
    // that fits is converted to the declared type, so true becomes 1 for `s` and 2 becomes a
    // double for `d`. One that does not fit posts an error and leaves an invalid answer, even for
    // `c`, which takes the character but not true.
    const struct {
        std::string types, function, output;
    } cases[] = {
        {"@@:{_NSRect=ffff}@", "|rect, text| text ++ rect.height.asString", R"(QVariant(QString, "text4"))"},
        {"i@:", "|...arguments| arguments.size", "QVariant(int, 0)"},
        {"@@:", "3", "QVariant(int, 3)"},
        {"*@:", "'name'", R"(QVariant(QByteArray, "name"))"},
        {"B@:", "true", "QVariant(bool, true)"},
        {"s@:", "true", "QVariant(short, 1)"},
        {"d@:", "2", "QVariant(double, 2)"},
        {"c@:", "$a", "QVariant(char, a)"},
        {"{_NSPoint=ff}@:", "[1, 2]", "QVariant(QPointF, QPointF(1,2))"},
        {"c@:", "true", wrong + "c. Set to 0\n" + none},
        {"@@:", "[]", wrong + "@. Set to NIL\n" + none},
        {"^v@:", "e.handle", wrong + "^\n" + none},
        {"{_NSRect=ffff}@:", "[1, 2]", "ERROR: Warning structure type not supported {.\n" + none},
    };
    // All the rows share one Asker and its delegate, and each row gives 'q' a new answer in place
    // of the last.
    evaluate(R"(a = b.make("Asker"); d = a.delegate)");
    for (const auto& [types, function, output] : cases) {
        // `ask:` is invoked later so that it arrives outside a primitive, when the function can
        // run at once and its answer can still be used.
        const std::string messages =
            later("d.answer('q', {" + function + "}, \"" + types + R"("); a.invokeLater("ask:", ["q"]))");
        EXPECT_EQ(messages + evaluate(R"(a.invoke("objectName"))"), output) << types << ' ' << function;
    }

    // From inside a primitive the answer is zero, and the message comes later.
    EXPECT_EQ(evaluate(R"(d.answer('q', { 5.postln }, "i@:"); a.invoke("ask:", ["q"]).invoke("objectName"))"),
              none);
    // The 5 appears only now, so the function did run, but too late to supply the answer.
    EXPECT_EQ(later("0"), "5\n");
}

TEST_F(Bridge, NotificationsComeFromSignalsAndFromTheCentre)
{
    // `f` posts the name of the notification and the class of the object that sent it, so the
    // expected text shows both.
    evaluate(R"(f = { |note, object| (note.invoke("name") ++ " " ++ object.nativeClassName).postln };
                p = QZNSObject("QPushButton"); e.delegate)");
    // Observing "pressed" is tied to the button `p`, while "news" names no object and is heard
    // from any sender.
    EXPECT_EQ(evaluate(R"(e.observe("pressed", f, p).observe("news", f); 0)"),
              "Registering Notification: pressed\nRegistering Notification: news\n"
              "Listening to Notifications from any Object.\n0");
    // The Echo also posts "pressed", but that observer listens to the button alone, so only the
    // click is reported.
    EXPECT_EQ(later(R"(p.invoke("click"); e.postNotification("pressed").postNotification("news"))"),
              "pressed QPushButton\nnews Echo\n");
    // Freeing the delegate ends both observations, the signal of the button as well as the
    // notification open to any sender.
    EXPECT_EQ(later(R"(e.delegate.free; p.invoke("click").postNotification("news"))"), "");
}
