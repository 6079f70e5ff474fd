// The core SDK class of the phone app as the game knows it: the game's numbered messages
// arrive at ReceivePlatformMessage (called through JNI on the game's main thread), and the
// host answers through nativeMessage. A host installs the receiver that does its part.
package com.morrow.androidSdk.core;

/** The message channel between the game and its host. */
public final class MorrowAndroid {
    static {
        System.loadLibrary("glimzo");
    }

    /** What a host does with the game's messages. */
    public interface Receiver {
        void receive(String text, int type, int arg);
    }

    private static volatile Receiver receiver;

    private MorrowAndroid() {}

    /** Installs the host's receiver (null: messages are dropped). */
    public static void setReceiver(Receiver newReceiver) {
        receiver = newReceiver;
    }

    /** Called by the game for every message it sends: (text, type, arg). */
    public static void ReceivePlatformMessage(String text, int type, int arg) {
        Receiver current = receiver;
        if (current != null) current.receive(text, type, arg);
    }

    /** Answers message {@code type} with {@code text}; from another thread it runs at the game's next frame. */
    public static native void nativeMessage(int type, String text);
}
