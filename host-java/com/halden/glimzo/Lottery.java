// The host's lottery popup class: the game calls the static showx with a popup row's type,
// level, award, props and share id when a player level or a stage matches a lottery row.
// What the popup shows is the host's business; a host installs its own.
package com.halden.glimzo;

/** The game's lottery popups. */
public final class Lottery {
    /** What a host shows for a popup. */
    public interface Popup {
        void show(int type, int level, int award, int props, int shareId);
    }

    private static volatile Popup popup;

    private Lottery() {}

    /** Installs the host's popup (null: popups are dropped). */
    public static void setPopup(Popup newPopup) {
        popup = newPopup;
    }

    /** Called by the game on its main thread. */
    public static void showx(int type, int level, int award, int props, int shareId) {
        Popup current = popup;
        if (current != null) current.show(type, level, award, props, shareId);
    }
}
