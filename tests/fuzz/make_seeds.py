#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/) from a
generated asset tree and the sample events, plus save files made the way the game writes
them. Run again when the asset formats change:

    python3 tests/fuzz/make_seeds.py build/assets tools/sample-events tests/fuzz/corpus
"""
import base64
import pathlib
import plistlib
import re
import struct
import sys

KEY_GAME = b"Kip runs Fast"
KEY_BONUS = b"Tam has Ivy"

# The first byte of a save input picks the file (tests/fuzz/fuzz_save.cpp).
SAVE_GAME, SAVE_ACT, SAVE_BONUS, SAVE_ITEM, SAVE_HISCORE, SAVE_TEXT = range(6)
# The first byte of a host input picks the message (tests/fuzz/fuzz_host.cpp).
HOST_VERSION, HOST_NETTIME, HOST_CODES, HOST_BOOK_NETTIME = range(4)


def cipher_file(record: bytes, key: bytes) -> bytes:
    mixed = bytes(b ^ key[i % len(key)] for i, b in enumerate(record))
    return base64.b64encode(mixed)


def words(values) -> bytes:
    return b"".join(struct.pack("<i", v) for v in values)


def game_record(stage: int, score: int, state: int, board) -> bytes:
    return words([stage, score, state] + board)


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    assets, events, out = (pathlib.Path(a) for a in sys.argv[1:])

    def put(target: str, name: str, data: bytes) -> None:
        folder = out / target
        folder.mkdir(parents=True, exist_ok=True)
        (folder / name).write_bytes(data)

    def copy(target: str, source: pathlib.Path, name: str) -> None:
        put(target, name, source.read_bytes())

    # The string tables, and a short one for quick mutations.
    # Only the keys fuzz_strings formats: a whole table makes every mutation a whole parse.
    used = set(re.findall(r'"([A-Za-z_0-9]+)"', (pathlib.Path(__file__).parent / "fuzz_strings.cpp").read_text()))
    for source, name in ((assets / "labelttf.properties", "labelttf.zh.properties"),
                         (assets / "en" / "labelttf.properties", "labelttf.en.properties")):
        lines = source.read_bytes().splitlines(keepends=True)
        put("strings", name, b"".join(l for l in lines if l.split(b"=")[0].strip().decode("utf-8", "replace") in used))
    put("strings", "short.properties", b"MainLayerStr34=Best %d\nMainLayerStr35_=%d blocks %d x %d;MainLayerStr8=%d\n")

    # The frame atlas and the particle files.
    # The block atlas with its first four frames (of 26): every kind of entry, a quarter the parse.
    atlas = plistlib.loads((assets / "plist" / "blocks.plist").read_bytes())
    atlas["frames"] = dict(list(atlas["frames"].items())[:4])
    put("plist", "blocks.plist", plistlib.dumps(atlas))
    for n in range(5):
        copy("plist", assets / f"eff_click_star_{n}.plist", f"eff_click_star_{n}.plist")

    # Two bitmap fonts (one page, two pages; the others differ only in their glyphs' places),
    # and the head of one (info, common, page and a few glyphs) for quick mutations.
    # Small seeds: a whole font of 339 glyphs makes every mutation of it a 31 KB parse.
    # The heads keep every kind of line (info, common, page, chars, char, kernings).
    for name in ("wb.fnt", "bg.fnt"):
        lines = (assets / "fnt" / name).read_bytes().splitlines(keepends=True)
        chars = [line for line in lines if line.startswith(b"char id=")]
        kernings = [line for line in lines if line.startswith(b"kerning ")]
        rest = [line for line in lines if not line.startswith((b"char id=", b"kerning "))]
        put("bmfont", name, b"".join(rest[:4] + chars[:12] + rest[4:] + kernings[:4]))
    head = (assets / "fnt" / "wb.fnt").read_bytes().splitlines(keepends=True)[:24]
    put("bmfont", "wb-head.fnt", b"".join(head))

    # The picture decoder (tests/fuzz/fuzz_png.cpp): small files of both layouts it takes
    # (first byte 0), and inflated rows of every filter for it to pack (first byte 1: width
    # - 1, height - 1, layout, then one filter byte and the samples of each row).
    for name in ("Images/progress.png", "Images/progress_r.png", "Images/reddot.png", "Images/level_0.png"):
        put("png", pathlib.Path(name).name, b"\0" + (assets / name).read_bytes())
    rgba = b"".join(bytes([y % 5]) + bytes((x * 7 + y * 3) % 256 for x in range(5 * 4)) for y in range(4))
    put("png", "rows-rgba", bytes([1, 4, 3, 1]) + rgba)
    rgb = b"".join(bytes([4 - y]) + bytes((x * 11 + y * 5) % 256 for x in range(6 * 3)) for y in range(3))
    put("png", "rows-rgb", bytes([1, 5, 2, 0]) + rgb)
    # The same rows under a declared 65535 x 65535 (layout byte with its top bit set, then
    # the width and height as four bytes each): the header path.
    put("png", "rows-huge", bytes([1, 4, 3, 0x81, 0, 0, 255, 255, 0, 0, 255, 255]) + rgba)

    # Save files as the game writes them.
    row = lambda r: [(r + c) % 5 for c in range(10)]
    board = sum((row(r) for r in range(10)), [])
    board[3], board[17] = 6, 7  # a bomb and a rainbow block
    for i in range(90, 100):
        board[i] = -1  # an empty top row
    put("save", "game-play", bytes([SAVE_GAME]) + cipher_file(game_record(11, 52340, 2, board), KEY_GAME))
    put("save", "game-intro", bytes([SAVE_GAME]) + cipher_file(game_record(0, 0, 1, [-1] * 100), KEY_GAME))
    put("save", "game-removed", bytes([SAVE_GAME]) + cipher_file(words([0]), KEY_GAME))
    put("save", "act-play", bytes([SAVE_ACT]) + cipher_file(game_record(48, 9100, 2, board), KEY_GAME))
    put("save", "bonus", bytes([SAVE_BONUS]) + cipher_file(words([1, 3, 4, 9, 20, 20, 15230]), KEY_BONUS))
    put("save", "item", bytes([SAVE_ITEM]) + cipher_file(words([3, 2, 0, 0]), KEY_GAME))
    put("save", "hiscore", bytes([SAVE_HISCORE]) + base64.b64encode(b"98765"))
    put("save", "text", bytes([SAVE_TEXT]) + base64.b64encode(b"Kip runs Fast") + b"\n")

    # The configuration reply and the other replies of the event server.
    for reply in sorted(events.glob("*.json")):
        copy("config", reply, reply.name)
    for reply in sorted((events / "public" / "static").glob("*.json")):
        copy("config", reply, reply.name)
    put("config", "partial.json", b'{"unrelated":1}')

    # Kept replies as a start leaves them: with both validators, with none, and a weak ETag.
    config_body = (events / "getConfig.json").read_bytes()
    url = b"http://127.0.0.1:8787/getConfig?game_id=default&channel=desktop&version=1.0&serviceProvider=China"
    put("kept", "validators.reply", b"glimzo-kept-reply 1\nurl " + url + b'\netag "6b3b0505-b9"\n'
        b"last-modified Mon, 04 Jan 2027 02:33:41 GMT\n\n" + config_body)
    put("kept", "bare.reply", b"glimzo-kept-reply 1\nurl " + url + b"\n\n" + config_body)
    put("kept", "weak.reply", b'glimzo-kept-reply 1\nurl ' + url + b'\netag W/"6b3b0505-3c0"\n\n{"actType":1}')

    # The slot machine's download: the sample, one that takes the asset's awards, one
    # whose weights are all zero, and an empty object.
    copy("slots", events / "getSlots.json", "getSlots.json")
    put("slots", "local-awards.json",
        b'{"slots":[{"times":2,"pos":1,"stars":0,"doubel":true,"begin":"2020-01-01-00-00","end":"2090-01-01-00-00"}]}')
    put("slots", "zero-weights.json",
        b'{"award":[{"type":0,"number":5,"weight":0},{"type":1,"number":1,"weight":-2}],'
        b'"slots":[{"times":1,"pos":2,"begin":"2020-01-01-00-00","end":"2090-01-01-00-00"}]}')
    put("slots", "empty.json", b'{}')

    # The event download with dates written out (the sample server fills in its "today"
    # forms), and a short one of each row type.
    sample = (events / "getLottery.json").read_bytes()
    sample = sample.replace(b'"today-1d"', b'"2026-12-20-10-00"').replace(b'"today+1d"', b'"2026-12-31-10-00"')
    sample = sample.replace(b'"today+30d"', b'"2027-01-20-23-59"')
    put("lottery", "getLottery.json", sample)
    put("lottery", "types.json", b'[{"type":0,"level":5,"award":3,"begin":"2026-12-1","end":"2027-1-1"},'
        b'{"type":2,"times":4,"begin":"2026-12-24-8-30","end":"2026-12-28"},{"type":9,"level":2,"times":0}]')
    put("lottery", "empty.json", b"[]")

    # The online challenge list: the sample, and entries inside and around the fuzz clock
    # (1798000000) with members missing.
    copy("challenge", events / "public" / "static" / "challenge.json", "challenge.json")
    put("challenge", "windows.json", b'[{"level":2,"stage":4,"award":20,"begin":1797990000,"end":1798090000},'
        b'{"stage":5,"award":30,"begin":1797999999,"end":1798000001},{"level":3,"end":1798000000},{}]')
    put("challenge", "empty.json", b"[]")

    # The host's messages: a version report and a network time as the desktop host sends
    # them, and each code the game knows.
    put("host", "version", bytes([HOST_VERSION]) +
        b'{"imsi":0,"plugs":["desktop","huawei"],"vantorChannel":"desktop","versionCode":1,"versionName":"1.0.0"}')
    put("host", "nettime", bytes([HOST_NETTIME]) + b'{"date":1766534400,"month":12}')
    put("host", "nettime-book", bytes([HOST_BOOK_NETTIME]) + b'{"date":1766534400,"month":12}')
    codes = [381, 382, 383, 384, 385, 386, 600, 601, 604, 823]
    put("host", "codes", bytes([HOST_CODES]) + words(codes[:8]))
    put("host", "codes-video", bytes([HOST_CODES]) + words([604, 823, 898]))

    # The settings rows: key pick, type tag, storage class (0 an integer), value.
    def i64(v: int) -> bytes:
        return struct.pack(">q", v)

    put("settings", "login", bytes([0, 2, 0]) + i64(1797900000) + bytes([1, 2, 0]) + i64(3) + bytes([2, 2, 0]) + i64(2))
    put("settings", "profile", bytes([3, 2, 0]) + i64(25) + bytes([4, 2, 0]) + i64(120) + bytes([5, 2, 0]) + i64(777)
        + bytes([11, 1, 0]) + i64(1))
    put("settings", "kinds", bytes([14, 3, 1]) + struct.pack(">d", 100.0) + bytes([15, 5, 2, 5]) + b"2027x"
        + bytes([0, 2, 0]) + i64(-2**63))

    # The event database rows: the database, then each column as a kind byte and a value
    # (a small number, or one near the target's clock).
    def small(v: int) -> bytes:
        return bytes([0, v & 0xFF])

    def near(d: int) -> bytes:
        return bytes([0xC0]) + struct.pack(">i", d)

    def row(*columns: bytes) -> bytes:
        return b"".join(bytes([0]) + c for c in columns)

    lottery = row(small(1), small(9), small(2), small(3), near(-86400), near(86400), small(0), small(1), small(2))
    lottery += row(small(2), small(7), small(0), small(2), near(-86400), near(86400), small(0), small(0), small(1))
    put("eventdb", "lottery", bytes([0]) + lottery)
    offers = row(small(1), small(3), small(0), small(2), small(0), near(-86400), near(86400), small(1))
    put("eventdb", "solts", bytes([1]) + offers + row(small(1), small(1), small(2), small(3))
        + row(small(2), small(0), small(10), small(4)))
    put("eventdb", "signin", bytes([2]) + near(0) + near(-40 * 86400) + bytes([0xE0]) + i64(-2**63))

    # Command lines: argv (0) or Java strings as UTF-16 (1).
    put("cmdline", "headless", bytes([0]) + b"\0".join([b"--headless", b"--frames", b"600", b"--seed", b"11", b"--clock",
                                                         b"1798000000", b"--data-dir", b"/tmp/x"]))
    put("cmdline", "shots", bytes([0]) + b"\0".join([b"--headless", b"--screenshot=30:a.png", b"--lang", b"en", b"--size",
                                                      b"640x960", b"--autoplay"]))
    put("cmdline", "java", bytes([1]) + "\0".join(["--headless", "--clock", "1798000000", "--lang", "zh", "--input",
                                                    "s.txt"]).encode("utf-16-le"))
    put("input", "taps", b"# a game\n0 tap 320 480\n5 drag 330 490\n6 release 330 490\n60 key back\n61 key menu\n120 quit\n")
    put("input", "same-frame", b"3 tap 1 2\n3 tap 3 4\n1 tap 5 6\n")
    put("redirect", "same", b"http://127.0.0.1:8797/getConfig\0http://127.0.0.1:8797/public/static/challenge.json")
    put("redirect", "other", b"https://events.example.org/getLottery\0http://events.example.org:8080/getLottery")
    put("jnitext", "utf8", bytes([0]) + "第 12 关 Stage 12 \U0001F600 \u00e9".encode() + b"\xc0\x80\xed\xa0\x80\xf4\x90\x80\x80")
    put("jnitext", "utf16", bytes([1]) + "Glimzo \U0001F600 第".encode("utf-16-le") + b"\x00\xd8a\x00")
    put("assets", "challenge", bytes([0]) + (assets / "challenge.json").read_bytes())
    put("assets", "slots", bytes([1]) + (assets / "slots.json").read_bytes())
    put("assets", "server", bytes([2]) + (assets / "server").read_bytes())
    put("eventserver", "path", bytes([0]) + b"getConfig\0huawei")
    put("eventserver", "static", bytes([0]) + b"public/static/challenge.json\0")
    put("eventserver", "escape", bytes([0]) + b"public/static/../../secret.json\0../x")
    put("eventserver", "dates", bytes([1]) + b"\xea\x07\x0b\x1e"
        + b'{"begin":"today","end":"today+3d","old":"today-12d","x":"2026-12-20-10-00"}')
    put("eventserver", "day", bytes([2]) + b"2028-02-29")
    return 0


if __name__ == "__main__":
    sys.exit(main())
