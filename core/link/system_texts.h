// What the system reports (a refused connection, an unknown host, a file
// that may not be opened) reaches us in Qt's words, which are English;
// Qt's own translations, where installed (Debian: qt6-translations-l10n),
// have them in Chinese. Our messages say what happened in our words and
// add the system's text as a detail in parentheses; the windows in Chinese
// and kx51ctl load these translations, so that the detail reads the same in
// both.
#pragma once

#include <QTranslator>
#include <memory>
#include <vector>

namespace kx51 {

// Qt's Chinese translations found on this machine, loaded and not yet
// installed; none where they are not installed (the details stay English).
std::vector<std::unique_ptr<QTranslator>> qtChineseTranslators();

}  // namespace kx51
