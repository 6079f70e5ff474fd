// How a host process runs the game in libglimzo.so: start it with the desktop program's
// options, step its frames, stop it. The thread that calls start is the game's main
// thread: it steps the frames and receives the game's messages.
package com.halden.glimzo.host;

/** The game's run inside this process. */
public final class NativeGame {
    static {
        System.loadLibrary("glimzo");
    }

    private NativeGame() {}

    /**
     * Starts the game: {@code --headless} (else a window), {@code --seed N}, {@code --clock T},
     * {@code --data-dir D}, {@code --autoplay}, {@code --frames N}, {@code --lang L}, ... as the
     * desktop program reads them.
     *
     * @throws IllegalStateException for bad options, a run already going or no window
     */
    public static native void start(String[] options);

    /** Steps up to {@code count} frames; fewer once the game ended, the window closed or the frame limit came. */
    public static native int stepFrames(int count);

    /** Ends the run (after the current frame when called from inside one). */
    public static native void stop();

    public static native boolean isRunning();

    /** Frames the engine has run (the frame number of the game's analytics). */
    public static native long frameCount();

    /** The game's clock in whole seconds since the epoch (fixed and advanced per frame with --clock). */
    public static native long clockSeconds();

    /** The game's writable directory. */
    public static native String writablePath();
}
