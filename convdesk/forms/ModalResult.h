#pragma once
// A dialog's modal result: exec() gives mrOk when the user's acceptance passed every test,
// mrCancel for the Cancel button, Esc and the title bar's close button alike.

inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
