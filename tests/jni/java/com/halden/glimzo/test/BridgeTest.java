// The bridge seen from a real JVM: loads libglimzo.so, starts the game headless and checks
// what a Java host sees and what the game makes of the host's calls. Plain Java: each check
// prints a line, a failed one says what was expected and what came, and the exit code is
// the number of failures.
//
//   java -cp <build>/host-java:<classes> -Djava.library.path=<build>/app/jni \
//        com.halden.glimzo.test.BridgeTest <empty data dir>
package com.halden.glimzo.test;

import com.halden.glimzo.Lottery;
import com.halden.glimzo.host.GameProbe;
import com.halden.glimzo.host.HostCodes;
import com.halden.glimzo.host.NativeGame;
import com.halden.glimzo.utils.VantorJNI;
import com.morrow.androidSdk.core.MorrowAndroid;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.CountDownLatch;

public final class BridgeTest {
    private static final String VERSION_REPORT =
            "{\"imsi\":0,\"plugs\":[],\"vantorChannel\":\"java-test\",\"versionCode\":3,\"versionName\":\"3.0\"}";

    /** One message the game sent, as the host received it. */
    static final class Sent {
        final String text;
        final int type;
        final int arg;
        final String eventString;  // pulled inside the call for analytics events
        final int eventState;

        Sent(String text, int type, int arg, String eventString, int eventState) {
            this.text = text;
            this.type = type;
            this.arg = arg;
            this.eventString = eventString;
            this.eventState = eventState;
        }
    }

    private static final List<Sent> sent = new ArrayList<>();
    private static final List<int[]> popups = new ArrayList<>();
    private static int failures;
    private static boolean throwOnNextMessage;
    private static int nestedSteps = -1;
    private static String insideFrame;  // what the host does on a grant's event: "step" or "stop"

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: BridgeTest <empty data dir>");
            System.exit(2);
        }
        MorrowAndroid.setReceiver((text, type, arg) -> {
            String eventString = null;
            int eventState = -1;
            if (type == HostCodes.TrackEvent) {
                // A phone host pulls the details inside the call, on the game's thread.
                eventState = VantorJNI.getEventState();
                eventString = VantorJNI.getEventString();
            }
            sent.add(new Sent(text, type, arg, eventString, eventState));
            if (insideFrame != null && type == HostCodes.TrackEvent && text.startsWith("玩家携带_")) {
                if (insideFrame.equals("step")) nestedSteps = NativeGame.stepFrames(3);
                if (insideFrame.equals("stop")) NativeGame.stop();
                insideFrame = null;
            }
            if (throwOnNextMessage) {
                throwOnNextMessage = false;
                throw new IllegalStateException("host failure on purpose");
            }
        });
        Lottery.setPopup((type, level, award, props, shareId) -> popups.add(new int[] {type, level, award, props, shareId}));
        GameProbe.captureLog(true);
        startWithoutOptionsThrows();
        callsBeforeTheStartAreBounded();
        NativeGame.start(new String[] {"--headless", "--data-dir", args[0], "--clock", "1798000000", "--seed", "5"});
        callsBeforeTheStartRunInTheFirstFrame();

        versionReportReachesTheGame();
        netTimeReplyRunsTheCallbackOnce();
        replyMatchingEdgeCases();
        longEventNamesAreCutOnACharacterBoundary();
        textsThatAreNotValidSurviveBothWays();
        grantsAreSavedAndTheJoinedMarkIsKept();
        sendTimeSetsTheNetworkDate();
        eventStateResetsWhenRead();
        environmentTextsAreKept();
        lotteryPopupCallsShowx();
        failedLookupsAndJavaExceptionsAreContained();
        callsFromASecondThreadWaitForTheNextFrame();
        sixteenPollingThreadsDoNotStarveTheFrames();
        grantsSaturateAndBadOnesAreRefused();
        aHugeDateStateIsRefused();
        namesBeyondTheBasicPlaneAreLookedUpSafely();

        aHostStoppingInsideAFrameEndsTheRunAfterIt();
        check("the run has ended", !NativeGame.isRunning());
        System.out.println(failures == 0 ? "all bridge checks passed" : failures + " bridge check(s) failed");
        System.exit(failures);
    }

    // --- the checks ---

    private static void versionReportReachesTheGame() {
        // The splash asks for the version report in its first frames.
        Sent request = null;
        for (int frame = 0; frame < 120 && request == null; ++frame) {
            NativeGame.stepFrames(1);
            request = find(HostCodes.VersionInfo);
        }
        check("the splash sends message 0", request != null);
        takeLog();
        MorrowAndroid.nativeMessage(HostCodes.VersionInfo, VERSION_REPORT);
        List<String> log = takeLog();
        checkEquals("the reply is matched", "recv  type == 0 ,_type == 0", first(log, "recv  type == 0"));
        checkEquals("the report is handed to the game", "enter prms:" + VERSION_REPORT, first(log, "enter prms:"));
        // On to the play layer: the splash ends by itself.
        for (int frame = 0; frame < 600 && !GameProbe.hasPlayLayer(); ++frame) NativeGame.stepFrames(1);
        check("the play layer is up", GameProbe.hasPlayLayer());
        NativeGame.stepFrames(30);
    }

    private static void netTimeReplyRunsTheCallbackOnce() {
        sent.clear();
        takeLog();
        GameProbe.askNetTime();
        checkEquals("message 27 is sent", HostCodes.NetTime, sent.isEmpty() ? -1 : sent.get(0).type);
        MorrowAndroid.nativeMessage(HostCodes.NetTime, "{\"month\":7,\"date\":1798000123}");
        MorrowAndroid.nativeMessage(HostCodes.NetTime, "{\"month\":9,\"date\":1}");
        checkEquals("the month of the reply", 7, GameProbe.netMonth());
        checkEquals("the date of the reply", 1798000123L, GameProbe.netDate());
        checkEquals("the callback ran once", 1, count(takeLog(), "=========month ="));
    }

    private static void replyMatchingEdgeCases() {
        // 27 with a callback, then 12 without one, then the 27 reply: no callback, wait over.
        GameProbe.askNetTime();
        GameProbe.trackEvent("in between", null);
        checkEquals("12 is now awaited", HostCodes.TrackEvent, GameProbe.pendingType());
        MorrowAndroid.nativeMessage(HostCodes.NetTime, "{\"month\":11,\"date\":5}");
        checkEquals("the old callback did not run", 7, GameProbe.netMonth());
        checkEquals("the wait is over", 35, GameProbe.pendingType());

        // 7 while 14 is pending: nothing reaches the host.
        sent.clear();
        GameProbe.send(HostCodes.PlayVideo, "", true);
        GameProbe.send(HostCodes.ShowInterstitial, "", false);
        checkEquals("only the video request reached the host", "[14]", types());
        checkEquals("14 is still awaited", HostCodes.PlayVideo, GameProbe.pendingType());
        MorrowAndroid.nativeMessage(HostCodes.PlayVideo, "1");
        checkEquals("the video's reply reached its callback", "[1]", Arrays.toString(GameProbe.takeReplies()));
    }

    private static void longEventNamesAreCutOnACharacterBoundary() {
        // 66 three-byte characters and "ab": 200 bytes; 127 bytes would split the 43rd.
        StringBuilder name = new StringBuilder();
        for (int i = 0; i < 66; ++i) name.append('关');
        name.append("ab");
        checkEquals("the name is 200 bytes", 200, name.toString().getBytes(StandardCharsets.UTF_8).length);
        sent.clear();
        GameProbe.trackEvent(name.toString(), null);
        Sent event = find(HostCodes.TrackEvent);
        check("message 12 reached the host", event != null);
        if (event == null) return;
        checkEquals("the message carries the whole name", name.toString(), event.text);
        checkEquals("the state pulled in the call", 1, event.eventState);
        checkEquals("the stored name is cut to 126 bytes (42 whole characters)", name.substring(0, 42), event.eventString);
        checkEquals("a second read finds no event", 0, VantorJNI.getEventState());
    }

    private static void textsThatAreNotValidSurviveBothWays() {
        // Native to Java: bytes that are not UTF-8 arrive with U+FFFD in their place.
        sent.clear();
        GameProbe.trackEventBytes(new byte[] {'o', 'k', (byte) 0xC3, '(', (byte) 0xFF, (byte) 0xE2, (byte) 0x82});
        Sent event = find(HostCodes.TrackEvent);
        checkEquals("broken UTF-8 reaches Java replaced", "ok\uFFFD(\uFFFD\uFFFD", event == null ? null : event.text);
        // Java to native: a lone surrogate is replaced too, the rest kept.
        VantorJNI.sendData(HostCodes.DataKey.ENV_IMEI, "x\uD800y\uD83D\uDE00");
        checkEquals("a lone surrogate reaches the game replaced", "x\uFFFDy\uD83D\uDE00",
                GameProbe.environment(HostCodes.DataKey.ENV_IMEI));
    }

    private static void grantsAreSavedAndTheJoinedMarkIsKept() {
        int hammers = GameProbe.savedCount(1);
        int stars = GameProbe.savedCount(0);
        VantorJNI.sendNumber(1, 3, 9);
        VantorJNI.sendNumber(0, 25, 9);
        checkEquals("three hammers granted and saved", hammers + 3, GameProbe.savedCount(1));
        checkEquals("25 lucky stars granted and saved", stars + 25, GameProbe.savedCount(0));
        check("not joined yet", !GameProbe.joined());
        VantorJNI.sendNumber(HostCodes.Grant.Joined, 0, 0);
        check("10000 marks the player as joined", GameProbe.joined());
        checkEquals("and grants nothing", hammers + 3, GameProbe.savedCount(1));
    }

    private static void sendTimeSetsTheNetworkDate() {
        takeLog();
        VantorJNI.sendTime(1798000500, "state-1");
        check("the network date is known", GameProbe.hasNetDate());
        checkEquals("the network date", 1798000500L, GameProbe.netDate());
        checkEquals("the date state is logged", "dateT2 ======= 1798000500", first(takeLog(), "dateT2"));
    }

    private static void eventStateResetsWhenRead() {
        sent.clear();
        GameProbe.trackEvent("name", "label");
        Sent event = find(HostCodes.TrackEvent);
        checkEquals("a name with a label is state 2", 2, event == null ? -1 : event.eventState);
        checkEquals("the host's read reset it", 0, VantorJNI.getEventState());
        checkEquals("the label stays to be pulled", "label", VantorJNI.getLabelString());
    }

    private static void environmentTextsAreKept() {
        VantorJNI.sendData(HostCodes.DataKey.ENV_GAME_ID, "glimzo");
        VantorJNI.sendData(HostCodes.DataKey.ENV_CHANNEL_ID, "desktop");
        VantorJNI.sendData(HostCodes.DataKey.ENV_VERSION, "1.2.3");
        VantorJNI.sendData(999, "dropped");
        checkEquals("ENV_GAME_ID", "glimzo", GameProbe.environment(HostCodes.DataKey.ENV_GAME_ID));
        checkEquals("ENV_CHANNEL_ID", "desktop", GameProbe.environment(HostCodes.DataKey.ENV_CHANNEL_ID));
        checkEquals("ENV_VERSION", "1.2.3", GameProbe.environment(HostCodes.DataKey.ENV_VERSION));
        checkEquals("an unknown key is ignored", "", GameProbe.environment(999));
    }

    private static void lotteryPopupCallsShowx() {
        takeLog();
        check("showx is found", GameProbe.showLotteryPopup(0, 12, 50, 1, 7));
        checkEquals("showx got the five numbers", "[0, 12, 50, 1, 7]",
                popups.isEmpty() ? "none" : Arrays.toString(popups.get(0)));
        checkEquals("the lottery's line", "call string show(string) succeed", first(takeLog(), "call string"));
    }

    private static void failedLookupsAndJavaExceptionsAreContained() {
        takeLog();
        check("a missing class is not found", !GameProbe.findStaticMethod("com/halden/glimzo/Missing", "showx", "(IIIII)V"));
        checkEquals("one line for it", 1, takeLog().size());
        check("a wrong signature is not found", !GameProbe.findStaticMethod("com/halden/glimzo/Lottery", "showx", "(I)V"));
        checkEquals("one line for it", 1, takeLog().size());
        // The host throws while receiving a message: the game clears it, logs it and goes on.
        throwOnNextMessage = true;
        GameProbe.trackEvent("host throws", null);
        checkEquals("the exception was logged", 1, count(takeLog(), "host failure on purpose"));
        checkEquals("the game goes on stepping", 5, NativeGame.stepFrames(5));
    }

    private static void callsFromASecondThreadWaitForTheNextFrame() throws InterruptedException {
        int hammers = GameProbe.savedCount(1);
        check("the announcement button is off", !GameProbe.showsWeb());
        Thread other = new Thread(() -> {
            VantorJNI.sendMessage(HostCodes.Code.ShowWebButton);
            VantorJNI.sendNumber(1, 2, 9);
        });
        other.start();
        other.join();
        check("the code waits for the next frame", !GameProbe.showsWeb());
        checkEquals("so does the grant", hammers, GameProbe.savedCount(1));
        NativeGame.stepFrames(1);
        check("the code ran in the frame", GameProbe.showsWeb());
        checkEquals("the grant ran in the frame", hammers + 2, GameProbe.savedCount(1));

        // Many calls while frames run: each runs whole inside a frame, none is lost.
        final int grants = 300;
        CountDownLatch started = new CountDownLatch(1);
        Thread granter = new Thread(() -> {
            started.countDown();
            for (int i = 0; i < grants; ++i) {
                VantorJNI.sendNumber(1, 1, 9);
                if (i % 50 == 0) VantorJNI.getEventState();  // a getter waits for the frame to end
            }
        });
        granter.start();
        started.await();
        while (granter.isAlive()) NativeGame.stepFrames(1);
        granter.join();
        NativeGame.stepFrames(1);
        checkEquals("every grant from the other thread arrived", hammers + 2 + grants, GameProbe.savedCount(1));
    }

    private static void startWithoutOptionsThrows() {
        boolean threw = false;
        try {
            NativeGame.start(null);
        } catch (NullPointerException expected) {
            threw = true;
        }
        check("start(null) throws instead of starting a default game", threw);
        check("and nothing runs", !NativeGame.isRunning());
    }

    private static final int CALLS_BEFORE_START = 3000;
    private static final int KEPT_BEFORE_START = 1024;  // MainThreadGate::kMaxCallsBeforeSession

    private static void callsBeforeTheStartAreBounded() throws InterruptedException {
        takeLog();
        Thread[] posters = new Thread[4];
        final int each = CALLS_BEFORE_START / posters.length;
        for (int t = 0; t < posters.length; ++t) {
            posters[t] = new Thread(() -> {
                for (int i = 0; i < each; ++i) VantorJNI.sendData(999, "x" + i);
            });
            posters[t].start();
        }
        for (Thread t : posters) t.join();
        // One more, after the bound was passed: it shows that later calls are dropped.
        VantorJNI.sendData(HostCodes.DataKey.ENV_IMEI, "after the bound");
        checkEquals("one line for the calls dropped before the start", 1, count(takeLog(), "while no game runs"));
    }

    private static void callsBeforeTheStartRunInTheFirstFrame() {
        takeLog();
        NativeGame.stepFrames(1);
        checkEquals("the calls kept before the start ran in the first frame", KEPT_BEFORE_START,
                count(takeLog(), "sendData: key 999 ignored"));
        checkEquals("the call past the bound was dropped", "", GameProbe.environment(HostCodes.DataKey.ENV_IMEI));
    }

    private static volatile boolean pollersStop;

    private static void sixteenPollingThreadsDoNotStarveTheFrames() throws InterruptedException {
        // Host threads polling a getter in a loop; the game's thread still gets its turns.
        // The minute is only there so that a starved gate fails instead of hanging.
        final int frames = 300;
        pollersStop = false;
        Thread[] pollers = new Thread[16];
        for (int t = 0; t < pollers.length; ++t) {
            pollers[t] = new Thread(() -> {
                while (!pollersStop) NativeGame.frameCount();
            });
            pollers[t].start();
        }
        long deadline = System.nanoTime() + 60_000_000_000L;
        int stepped = 0;
        while (stepped < frames && System.nanoTime() < deadline) stepped += NativeGame.stepFrames(1);
        pollersStop = true;
        for (Thread t : pollers) t.join();
        checkEquals("300 frames stepped within a minute while 16 threads poll", frames, stepped);
    }

    private static void grantsSaturateAndBadOnesAreRefused() {
        final int limit = 999999;  // kMaxPropCount: six digits
        VantorJNI.sendNumber(1, Integer.MAX_VALUE, 9);
        VantorJNI.sendNumber(1, Integer.MAX_VALUE - 5, 9);
        checkEquals("hammers saturate at the limit", limit, GameProbe.savedCount(1));
        VantorJNI.sendNumber(0, Integer.MAX_VALUE, 9);
        VantorJNI.sendNumber(0, 1, 9);
        checkEquals("lucky stars saturate at the limit", limit, GameProbe.savedCount(0));
        takeLog();
        int shuffles = GameProbe.savedCount(2);
        VantorJNI.sendNumber(2, -3, 9);
        VantorJNI.sendNumber(2, Integer.MIN_VALUE, 9);
        checkEquals("negative grants are refused", shuffles, GameProbe.savedCount(2));
        int before = GameProbe.savedCount(7);
        VantorJNI.sendNumber(7, 3, 9);
        VantorJNI.sendNumber(-1, 3, 9);
        checkEquals("a prop type the game does not have is not saved", before, GameProbe.savedCount(7));
        checkEquals("each refusal is logged", 4, count(takeLog(), "refused"));
    }

    private static void aHugeDateStateIsRefused() {
        long date = GameProbe.netDate();
        StringBuilder big = new StringBuilder(10 * 1024 * 1024);
        for (int i = 0; i < 10 * 1024 * 1024; ++i) big.append('s');
        takeLog();
        VantorJNI.sendTime(1798009999, big.toString());
        checkEquals("a 10 MB date state is refused, date and all", date, GameProbe.netDate());
        checkEquals("with one line", 1, count(takeLog(), "refused"));
    }

    private static void namesBeyondTheBasicPlaneAreLookedUpSafely() {
        // Run under -Xcheck:jni, which aborts the JVM on a name not in modified UTF-8.
        takeLog();
        check("a class name with U+1F600 is not found",
                !GameProbe.findStaticMethod("com/halden/glimzo/Lottery\uD83D\uDE00", "showx", "(IIIII)V"));
        check("a method name with U+1F600 is not found",
                !GameProbe.findStaticMethod("com/halden/glimzo/Lottery", "showx\uD83D\uDE00", "(IIIII)V"));
        check("a signature with U+10FFFF is not found",
                !GameProbe.findStaticMethod("com/halden/glimzo/Lottery", "showx", "(IIIII)V\uDBFF\uDFFF"));
        checkEquals("one line for each", 3, takeLog().size());
        check("a plain lookup still works", GameProbe.findStaticMethod("com/halden/glimzo/Lottery", "showx", "(IIIII)V"));
    }

    private static void aHostStoppingInsideAFrameEndsTheRunAfterIt() throws InterruptedException {
        // A grant from another thread runs inside the next frame, and its analytics event
        // reaches the host there: the host's calls then happen inside a frame.
        insideFrame = "step";
        grantFromAnotherThread();
        checkEquals("the frame runs", 1, NativeGame.stepFrames(1));
        checkEquals("no frame is stepped from inside a frame", 0, nestedSteps);
        insideFrame = "stop";
        grantFromAnotherThread();
        checkEquals("the frame in which the host stops the game still completes", 1, NativeGame.stepFrames(1));
        check("and the run ends after it", !NativeGame.isRunning());
        checkEquals("no frame is stepped after the end", 0, NativeGame.stepFrames(1));
    }

    private static void grantFromAnotherThread() throws InterruptedException {
        Thread other = new Thread(() -> VantorJNI.sendNumber(1, 1, 9));
        other.start();
        other.join();
    }

    // --- helpers ---

    private static Sent find(int type) {
        for (Sent s : sent)
            if (s.type == type) return s;
        return null;
    }

    private static String types() {
        List<Integer> list = new ArrayList<>();
        for (Sent s : sent) list.add(s.type);
        return list.toString();
    }

    private static List<String> takeLog() {
        return new ArrayList<>(Arrays.asList(GameProbe.takeLog()));
    }

    private static String first(List<String> lines, String prefix) {
        for (String line : lines)
            if (line.startsWith(prefix)) return line;
        return null;
    }

    private static int count(List<String> lines, String part) {
        int n = 0;
        for (String line : lines)
            if (line.contains(part)) ++n;
        return n;
    }

    private static void check(String what, boolean ok) {
        System.out.println((ok ? "ok    " : "FAIL  ") + what);
        if (!ok) ++failures;
    }

    private static void checkEquals(String what, Object expected, Object actual) {
        boolean ok = expected == null ? actual == null : expected.equals(actual);
        System.out.println((ok ? "ok    " : "FAIL  ") + what + (ok ? "" : ": expected " + expected + ", got " + actual));
        if (!ok) ++failures;
    }
}
