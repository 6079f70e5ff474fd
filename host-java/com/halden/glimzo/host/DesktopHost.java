// A small Java host for the game on a PC, the Java counterpart of the desktop program's
// host: it loads libglimzo.so, starts the game (headless or in a window), steps its frames
// and answers its messages as the desktop host does: the version report, "GetVideo", the
// network time from the game's clock, analytics appended to "analytics.jsonl" in the
// game's writable directory, adverts and videos as no-ops, exit ends the run. It pushes
// the codes of --host-codes through VantorJNI.sendMessage. What each number means comes
// from HostCodes, generated from the table the C++ hosts read.
//
//   java -cp build/host-java -Djava.library.path=build/app/jni com.halden.glimzo.host.DesktopHost \
//        --headless --autoplay --frames 20000
package com.halden.glimzo.host;

import com.halden.glimzo.Lottery;
import com.halden.glimzo.utils.VantorJNI;
import com.morrow.androidSdk.core.MorrowAndroid;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.time.Instant;
import java.time.ZoneId;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;

/** The Java desktop host. */
public final class DesktopHost implements MorrowAndroid.Receiver, Lottery.Popup {
    private static final String USAGE =
            "usage: DesktopHost [--video-ready] [--plugs A,B,...] [--host-codes N,N,...] [game options]\n"
                    + "  game options as the desktop program reads them: --headless --autoplay --frames N\n"
                    + "  --seed N --clock T --data-dir D --lang L ... (see glimzo --help)\n";

    private final List<String> gameOptions = new ArrayList<>();
    private final List<String> plugs = new ArrayList<>();
    private final List<Integer> hostCodes = new ArrayList<>();
    private boolean videoReady;

    // Replies are answered after the frame that asked, from the host's own thread, as a
    // phone host answers from its UI thread; the game runs them at its next frame.
    private final ExecutorService hostThread = Executors.newSingleThreadExecutor();
    private final List<Runnable> replies = new ArrayList<>();
    private boolean exitRequested;
    private Path analytics;

    public static void main(String[] args) {
        DesktopHost host = new DesktopHost();
        String error = host.parse(args);
        if (error != null) {
            System.err.print(error.isEmpty() ? USAGE : "DesktopHost: " + error + "\n" + USAGE);
            System.exit(error.isEmpty() ? 0 : 2);
        }
        System.exit(host.run());
    }

    /** Takes the host's own options and keeps the rest for the game; null when fine, "" for --help. */
    String parse(String[] args) {
        for (int i = 0; i < args.length; ++i) {
            String arg = args[i];
            String name = arg;
            String value = null;
            int eq = arg.indexOf('=');
            if (arg.startsWith("--") && eq > 0) {
                name = arg.substring(0, eq);
                value = arg.substring(eq + 1);
            }
            switch (name) {
                case "--help":
                    return "";
                case "--video-ready":
                    videoReady = true;
                    gameOptions.add(arg);
                    break;
                case "--plugs":
                case "--host-codes": {
                    if (value == null) {
                        if (i + 1 >= args.length) return name + " needs a value";
                        value = args[++i];
                    }
                    for (String part : value.split(",")) {
                        if (part.isEmpty()) continue;
                        if (name.equals("--plugs")) {
                            plugs.add(part);
                        } else {
                            try {
                                hostCodes.add(Integer.parseInt(part.trim()));
                            } catch (NumberFormatException e) {
                                return "--host-codes needs comma-separated numbers, got '" + value + "'";
                            }
                        }
                    }
                    break;
                }
                default:
                    gameOptions.add(arg);
            }
        }
        return null;
    }

    int run() {
        MorrowAndroid.setReceiver(this);
        Lottery.setPopup(this);
        try {
            NativeGame.start(gameOptions.toArray(new String[0]));
        } catch (IllegalStateException e) {
            System.err.println("DesktopHost: " + e.getMessage());
            return 1;
        }
        for (int code : hostCodes) VantorJNI.sendMessage(code);
        String dir = NativeGame.writablePath();
        analytics = dir.isEmpty() ? null : Paths.get(dir, "analytics.jsonl");
        while (!exitRequested && NativeGame.stepFrames(1) == 1) answerReplies();
        NativeGame.stop();
        hostThread.shutdown();
        return 0;
    }

    private void answerReplies() {
        if (replies.isEmpty()) return;
        List<Future<?>> sent = new ArrayList<>();
        for (Runnable reply : replies) sent.add(hostThread.submit(reply));
        replies.clear();
        // Waiting here keeps a run repeatable: every reply is queued before the next frame.
        for (Future<?> f : sent) {
            try {
                f.get();
            } catch (Exception e) {
                System.err.println("DesktopHost: a reply failed: " + e);
            }
        }
    }

    private void reply(int type, String text) {
        replies.add(() -> MorrowAndroid.nativeMessage(type, text));
    }

    @Override
    public void receive(String text, int type, int arg) {
        switch (HostCodes.dutyOfMessage(type)) {
            case ReplyVersionReport:
                reply(type, versionReport());
                break;
            case RecordAnalytics:
                appendAnalytics(text);
                break;
            case RunCommand:
                if (HostCodes.dutyOfCommand(text) == HostCodes.Duty.ReplyVideoReady) {
                    reply(type, videoReady ? "1" : "0");
                } else {
                    log("button command \"" + text + "\"");
                }
                break;
            case ReplyNetTime:
                reply(type, netTimeReply());
                break;
            case EndGame:
                log("exit requested");
                exitRequested = true;
                break;
            case ShowAdvert:
                log("advert (none shown)");
                break;
            case PlayRewardedVideo:
                log("rewarded video (none shown)");
                break;
            case ShowToast:
                log("message: " + text);
                break;
            case OpenLegalPage:
                log("legal page " + (type - HostCodes.OptionButton1 + 1) + " requested");
                break;
            default:
                log("message " + type + " \"" + text + "\"");
        }
    }

    @Override
    public void show(int type, int level, int award, int props, int shareId) {
        log("lottery popup " + type + " " + level + " " + award + " " + props + " " + shareId);
    }

    String versionReport() {
        TreeMap<String, Object> report = new TreeMap<>();
        report.put("imsi", 0L);
        report.put("plugs", plugs);
        report.put("vantorChannel", "desktop");
        report.put("versionCode", 1L);
        report.put("versionName", "1.0.0");
        return Json.object(report);
    }

    static String netTimeReply() {
        long now = NativeGame.clockSeconds();
        TreeMap<String, Object> reply = new TreeMap<>();
        reply.put("date", (long) (int) now);
        reply.put("month", (long) Instant.ofEpochSecond(now).atZone(ZoneId.systemDefault()).getMonthValue());
        return Json.object(reply);
    }

    private void appendAnalytics(String name) {
        // As a phone host does, the event's details are pulled through the getters.
        TreeMap<String, Object> line = new TreeMap<>();
        line.put("event", name);
        line.put("frame", NativeGame.frameCount());
        line.put("time", NativeGame.clockSeconds());
        if (VantorJNI.getEventState() == 2) line.put("label", VantorJNI.getLabelString());
        if (analytics == null) return;
        try {
            Files.write(analytics, (Json.object(line) + "\n").getBytes(StandardCharsets.UTF_8),
                    StandardOpenOption.CREATE, StandardOpenOption.APPEND);
        } catch (IOException e) {
            log("cannot append to " + analytics + ": " + e.getMessage());
        }
    }

    private static void log(String text) {
        System.err.println("[info] java host: " + text);
    }
}
