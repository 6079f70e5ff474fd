// What a host's tests and diagnostics may ask of the game: what it logged, what it did with
// the host's calls (saved prop counts, network date, switches, environment texts) and
// requests a player would make it send (network time, analytics events, any message).
package com.halden.glimzo.host;

/** A window into the running game, for tests and diagnostics. */
public final class GameProbe {
    static {
        System.loadLibrary("glimzo");
    }

    private GameProbe() {}

    /** Starts or stops keeping the game's log lines (they still go to the log as well). */
    public static native void captureLog(boolean on);

    /** The log lines kept since the last call. */
    public static native String[] takeLog();

    public static native boolean hasPlayLayer();

    /** The play layer asks for the network time (message 27 with its own callback). */
    public static native void askNetTime();

    /** The play layer's analytics event (message 12); {@code label} may be null. */
    public static native void trackEvent(String name, String label);

    /** An analytics event named by raw bytes, which need not be valid UTF-8. */
    public static native void trackEventBytes(byte[] name);

    /** Sends a message; with {@code awaitReply} its reply is kept for {@link #takeReplies}. */
    public static native void send(int type, String text, boolean awaitReply);

    /** The replies that reached {@link #send}'s requests since the last call. */
    public static native String[] takeReplies();

    /** The message type whose reply the game awaits (35: none). */
    public static native int pendingType();

    /** The game's lottery popup call (showx); false when the host's method is missing. */
    public static native boolean showLotteryPopup(int type, int level, int award, int props, int shareId);

    /** The JNI utilities' static-method lookup, as the game makes it. */
    public static native boolean findStaticMethod(String classPath, String name, String signature);

    /** The prop count the game has saved ("pack_N"). */
    public static native int savedCount(int propType);

    /** Whether the game has saved the player as joined. */
    public static native boolean joined();

    public static native long netDate();

    public static native int netMonth();

    public static native boolean hasNetDate();

    /** Whether the announcement button is switched on (code 381). */
    public static native boolean showsWeb();

    /** An environment text set by sendData. */
    public static native String environment(int key);
}
