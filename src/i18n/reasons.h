#pragma once
// The core gives its reasons in English words: the gzip engine's verdicts (with the inflater's
// own words inside) and the system's error texts. The windows show them inside their own
// texts, so they show them in the windows' language; the command line keeps the English.

#include <QString>

#include <string_view>

namespace pakscope::i18n {

// `english` in the windows' language when it is one of the engine's known reasons (a
// "damaged gzip data (...)" verdict word by word), else as it stands.
[[nodiscard]] QString ReasonText(std::string_view english);

// The system's text for an errno value in the windows' language; the common ones are
// translated, the rest come as the system words them.
[[nodiscard]] QString ErrnoText(int error);

}  // namespace pakscope::i18n
