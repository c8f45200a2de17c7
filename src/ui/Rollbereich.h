#pragma once
// A window whose content needs more room than it gets keeps its controls at the size they need
// and scrolls them, instead of squeezing them until their captions are cut.
class QScrollArea;
class QWidget;

// Puts the content of `fenster` (its layout and the controls it holds) into a scroll area that
// fills the window; the window itself can then be as small as its frame allows. The control that
// gets the focus, by Tab, an access key or the program, is scrolled into view. The scroll area
// takes no focus. A window made so before keeps its scroll area; a window without a layout has
// nothing to scroll (nullptr).
QScrollArea* InhaltRollbar(QWidget* fenster);
// Whether the window's content is in such a scroll area.
bool InhaltRollt(const QWidget* fenster);
