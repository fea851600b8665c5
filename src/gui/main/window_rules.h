#pragma once

class QWidget;

// Edits turn light green while they have the focus and white when they lose
// it. An edit that handles its own focus look (property "ownFocusColours"
// set) is left alone.
void assignFocusColours(QWidget* root);

// Whenever a modal window opens, every label reading "Solvarenta" in any open
// window reads "Kassuvel" and paints its background. Installed once.
void installModalCaptionRule();
