#pragma once

class HostServices;
class QString;
class QTextStream;

/// The README's pictures of the window: `cat44 --screenshot DIR DECL.json` (scripts/screenshot.sh).
namespace ReadmeScreenshots {

/// Renders both tabs of a window holding the declaration in `declarationPath` (JSON, as for
/// `cat44 write`) to DIR/screenshot-tab0.png and DIR/screenshot-tab1.png. False after a
/// problem: the window's messages go to `host`, the others to `err`.
bool render(
    const QString &dir, const QString &declarationPath, HostServices &host, QTextStream &err);

} // namespace ReadmeScreenshots
