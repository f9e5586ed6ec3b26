#include "app/TypedText.h"

#include "app/Dialogs.h"
#include "app/model/Latin1Text.h"
#include "app/model/SheetLine.h"

namespace qv {

std::optional<std::string> AcceptLatin1Text(const QString& typed, const QString& title) {
    if (std::optional<std::string> text = Latin1Of(typed)) return text;
    showMessage(BeyondLatin1Message(FirstCharacterBeyondLatin1(typed)), title);
    return std::nullopt;
}

namespace {

// An input box's answer is one line (a name, a definition, a tool's answer):
// a line break pasted into it would become a line of its own in a sheet.
std::optional<std::string> acceptOneLine(const QString& typed, const QString& title) {
    std::optional<std::string> text = AcceptLatin1Text(typed, title);
    if (!text || !HoldsLineBreak(*text)) return text;
    showMessage(QString::fromLatin1(LineBreakInTypedText), title);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> AskLatin1Text(const QString& prompt, const QString& title, const QString& defaultText) {
    QString preset = defaultText;
    while (true) {
        const std::optional<QString> answer = dialogs().inputBox(prompt, title, preset);
        if (!answer) return std::nullopt;
        if (std::optional<std::string> text = acceptOneLine(*answer, title)) return text;
        preset = *answer;
    }
}

}  // namespace qv
