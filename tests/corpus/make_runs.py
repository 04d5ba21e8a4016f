#!/usr/bin/env python3
"""Writes the random-key runs of the behaviour corpus (once; the runs are kept).

Each run is a folder: `run` (program, seed, arguments, environment), `keys.txt`,
and where the run starts in the main game `persona.dat` and `link.dat`. The
expected transcript, state and sounds beside them are written by the corpus
test with VEMAR_UPDATE_GOLDEN=1.

    python3 tests/corpus/make_runs.py build/game tests/corpus
"""
import os
import random
import sys

STATS = ["posX", "posY", "hitPoints", "magicPoints", "food", "gold", "hitMaximum", "strength",
         "agility", "stamina", "wisdom", "readiedWeapon", "wornArmour"]
FRESH = [0, 2, 100, 0, 100, 100, 100, 20, 20, 20, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1]
INDEX = {name: i for i, name in enumerate(STATS)}
INDEX.update(experience=28, frigateTenure=29, keys=31, hasSextant=32, musicOption=35,
             musicOn=36, frigateX=37, frigateY=38)

PLACES = {1: (68, 37), 2: (4, 78), 3: (93, 73), 4: (48, 43), 5: (15, 79), 6: (22, 43),
          7: (86, 24), 8: (99, 2), 9: (29, 55), 10: (96, 57), 11: (72, 17), 12: (71, 93),
          13: (34, 59), 14: (6, 77), 15: (80, 61)}

WORDS = ["EIDO", "ZOE", "DAG ACRON", "THERAPENO", "THANATOS", "RAAH", "SEQUITU", "ALETHEIA",
         "BADAL", "HORATOS", "SPHAZO", "HAELAN", "SHALAB THANATOS", "MAVETH", "YASHAB",
         "ANASTASIS", "EMETH", "NASHAB", "NAME", "JOB", "HEALTH", "BYE", "QUEST", "WIZARD"]
COMMANDS = list("ACETZRWKJSOGUBFXMILQ")
ARROWS = ["<Up>", "<Down>", "<Left>", "<Right>"]


def persona(changes, name="Rover"):
    """persona.dat text: 42 stats, the name, 16 free monster slots, the turn count."""
    stats = list(FRESH)
    for k, v in changes.items():
        stats[INDEX[k]] = v
    num = lambda v: (" " if v >= 0 else "") + str(v) + " "
    lines = [num(v) for v in stats] + [name]
    for _ in range(16):
        lines += [num(-1), num(-1), num(0), num(0), num(0), num(0), num(0)]
    lines.append(num(0))
    return "\r\n".join(lines) + "\r\n"


def keys(rng, count):
    out = []
    for _ in range(count):
        r = rng.random()
        if r < 0.40:
            out.append(rng.choice(ARROWS))
        elif r < 0.70:
            out.append(rng.choice(COMMANDS))
        elif r < 0.78:
            out.append(rng.choice(["<Enter>", " "]))
        elif r < 0.83:
            out.append(rng.choice("0123456789"))
        elif r < 0.92:
            out.append(rng.choice("abcdefghijklmnopqrstuvwxyzYN"))
        elif r < 0.94:
            out.append("<Backspace>")
        else:
            out.append(rng.choice(WORDS) + "<Enter>")
        if len(out) % 20 == 0:
            out.append("\n")
    return "".join(out)


def write(folder, name, files):
    path = os.path.join(folder, name)
    os.makedirs(path, exist_ok=True)
    for file, text in files.items():
        with open(os.path.join(path, file), "w", newline="") as f:
            f.write(text)


def main():
    game, folder = sys.argv[1], sys.argv[2]
    world = open(os.path.join(game, "place0.dat"), "rb").read()
    rng = random.Random(1995)
    strong = dict(hitPoints=900, hitMaximum=900, strength=45, agility=45, stamina=45, wisdom=45,
                  magicPoints=300, gold=3000, keys=5, wornArmour=3, readiedWeapon=3)
    link = " 1 \r\n"
    write(folder, "random-world", {"run": "program VEMARCNJ\nseed 11\n", "keys.txt": keys(rng, 3000),
                                   "persona.dat": persona({}), "link.dat": link})
    for place, (x, y) in PLACES.items():
        p = dict(strong, posX=x, posY=y)
        write(folder, "random-place%d" % place,
              {"run": "program VEMARCNJ\nseed %d\n" % (100 + place),
               "keys.txt": "E" + keys(rng, 1500), "persona.dat": persona(p), "link.dat": link})
    # At sea aboard a hired frigate, off River Bend.
    sea = min((abs(x - 90) + abs(y - 73), x, y) for y in range(100) for x in range(100)
              if world[y * 100 + x] == 5)
    p = dict(strong, posX=sea[1], posY=sea[2], frigateTenure=1, frigateX=255, frigateY=255,
             hasSextant=1)
    write(folder, "random-sea", {"run": "program VEMARCNJ\nseed 21\n", "keys.txt": keys(rng, 2000),
                                 "persona.dat": persona(p), "link.dat": link})
    # With the music chosen: the effects go to the FM chip and the songs to roler.
    p = dict(strong, posX=68, posY=38, musicOption=1, musicOn=1)
    write(folder, "random-music", {"run": "program VEMARCNJ\nseed 31\nenv VEMAR_MUSIC_OUTPUT none\n",
                                   "keys.txt": keys(rng, 1500), "persona.dat": persona(p),
                                   "link.dat": link})
    # The launcher: banner, title, a new adventurer, the hand-off, and on.
    write(folder, "random-launcher",
          {"run": "program launcher\nseed 41\n",
           "keys.txt": "<Wait 120>xcRover<Enter>x" + keys(rng, 1500)})
    write(folder, "launcher-music",
          {"run": "program launcher\nseed 42\narg MUSICSWITCH\nenv VEMAR_MUSIC_OUTPUT none\n",
           "keys.txt": "<Wait 120>xcMinstrel<Enter>x" + keys(rng, 500)})


if __name__ == "__main__":
    main()
