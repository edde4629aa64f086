/*
 * Builds a dark palette for the screenshot programs: a grey window, a darker base for entry
 * fields, near-white text and a blue highlight, with the bevel shades lighter and darker than the
 * window colour. setColor without a group sets every colour group, so inactive and disabled
 * widgets get the same colours. Roles not in the list keep the default palette's colours.
 */
#pragma once
// A desktop's dark scheme, as a dark theme hands it to every program: for the screenshot
// programs.
#include <QPalette>

#include <utility>

inline QPalette DarkDesktop() {
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35), base(0x2A, 0x2A, 0x2A), text(0xEE, 0xEE, 0xEE);
    for (const auto &[role, colour] :
         {std::pair{QPalette::Window, window}, std::pair{QPalette::WindowText, text},
          std::pair{QPalette::Base, base}, std::pair{QPalette::AlternateBase, window},
          std::pair{QPalette::Text, text}, std::pair{QPalette::Button, window},
          std::pair{QPalette::ButtonText, text},
          std::pair{QPalette::Highlight, QColor(0x2A, 0x82, 0xDA)},
          std::pair{QPalette::HighlightedText, QColor(Qt::black)},
          std::pair{QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90)},
          std::pair{QPalette::Light, window.lighter(150)},
          std::pair{QPalette::Midlight, window.lighter(120)},
          std::pair{QPalette::Mid, window.darker(120)},
          std::pair{QPalette::Dark, window.darker(150)},
          std::pair{QPalette::Shadow, QColor(Qt::black)}})
        dark.setColor(role, colour);
    return dark;
}
