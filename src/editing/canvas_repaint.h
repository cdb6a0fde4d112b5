// Repainting the canvas after an edit, in the words the editing routines
// use. Each sets whether text is live or baked and recomposes the page, or
// one rectangle of it, from the model; nothing is painted over old pixels.
#pragma once

class Shell;
struct Workspace;

// The whole page. Text is live under the text, erase and move-all tools and
// baked under every other; the text tool also gets the default pointer.
void AfterForm(Workspace &ws, Shell &shell);
// The whole page, text as it stands (a shape was completed).
void AfterForm2(Shell &shell);
// One rectangle (page twips, corners in any order), text as it stands.
void AfterChange(Shell &shell, double x1, double y1, double x2, double y2);
// Text baked into the canvas (a shape or picture tool was chosen).
void ForShape(Workspace &ws, Shell &shell);
// Text live again, with nothing of it left baked under the boxes; the text
// tool gets the default pointer.
void ForString2(Workspace &ws, Shell &shell);
// One rectangle with a margin of 60 twips on every side.
void PartialErase3(Shell &shell, double x1, double y1, double x2, double y2);
