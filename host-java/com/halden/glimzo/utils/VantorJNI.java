// The host's utility class with the game's native functions: the host pushes codes, grants,
// environment texts and the network time into the game and pulls the details of the last
// analytics event. Calls from a thread other than the game's main thread are queued to
// its next frame (the getters wait until no frame is running).
package com.halden.glimzo.utils;

/** Native functions of the game for its host. */
public final class VantorJNI {
    static {
        System.loadLibrary("glimzo");
    }

    private VantorJNI() {}

    /** A code of the game's setMessage (381 announcement button, 600 operator, ...). */
    public static native void sendMessage(int code);

    /** The last analytics event: 0 none, 1 a name, 2 a name and a label; reading resets it to 0. */
    public static native int getEventState();

    /** The last analytics event's name (at most 127 bytes of UTF-8). */
    public static native String getEventString();

    /** The last analytics event's label (at most 127 bytes of UTF-8). */
    public static native String getLabelString();

    /** An environment text: 100 game id, 110 channel id, 120 version, 130 IMEI. */
    public static native void sendData(int key, String text);

    /** 10000: the player has joined; otherwise a grant of {@code b} props of type {@code a}, daily task {@code c} taken. */
    public static native void sendNumber(int a, int b, int c);

    /** The network date in seconds and the host's date state. */
    public static native void sendTime(int date, String text);
}
