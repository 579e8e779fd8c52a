#!/usr/bin/env python3
"""Writes every Skyhen sprite into assets/sprites/ (run: python3 assets/src/gen_sprites.py)."""
import sys
import os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svgkit
import strokefont
import art_chicken

MODULES = [art_chicken]
for name in ("art_world", "art_ui", "art_menu", "art_options", "art_board"):
    try:
        MODULES.append(__import__(name))
    except ImportError:
        pass

for m in MODULES:
    m.build()
strokefont.export(os.path.join(os.path.dirname(svgkit.SPRITES), "fonts", "strokefont.json"))
print("wrote %d sprites and the stroke font table" % len(svgkit.written()))
