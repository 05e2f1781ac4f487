#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Every message box and file dialog of the program goes through this service, so the caption is
// the same everywhere and tests can answer in advance instead of blocking.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void information(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // Yes/No, no icon; only Yes proceeds.
    virtual bool question(const QString& text) = 0;
    // Yes/No/Cancel, no icon, for a question whose text offers a way back. A service without a
    // Cancel button answers as question() does.
    enum class Choice { Yes, No, Cancel };
    virtual Choice questionWithCancel(const QString& text) { return question(text) ? Choice::Yes : Choice::No; }
    // Empty text = cancelled. `filter` in Qt's form ("Excel文件 (*.xls);;...").
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    // The save dialog that also reports the file type the user chose (one entry of `filter`);
    // a service without file types leaves `selectedFilter` as it is.
    virtual QString saveFileNameAndType(const QString& caption, const QString& dir, const QString& filter,
                                 QString* selectedFilter) {
        Q_UNUSED(selectedFilter);
        return saveFileName(caption, dir, filter);
    }
    // A line for the status bar of the frame, where there is one.
    virtual void status(const QString& text) { Q_UNUSED(text); }
};

inline const char* const kMessageCaption = "澜川(Orvel)科技";

MessageService& Messages();
// Installs a service (the widgets one at start, a scripted one in tests); nullptr restores the
// default, which records messages and answers No.
void SetMessageService(MessageService* service);

// A service that answers from a script and remembers what was shown.
class ScriptedMessages : public MessageService {
public:
    struct Shown {
        enum Kind { Information, Error, Question } kind;
        QString text;
    };
    QList<Shown> shown;
    QList<bool> answers;     // taken in order by question(); No when empty
    QList<Choice> choices;   // taken in order by questionWithCancel(); as question() when empty
    QStringList fileNames;   // taken in order by the file dialogs; cancelled when empty
    QStringList fileTypes;   // taken in order by the save dialog as the chosen file type; none when empty
    QStringList statusLines; // what went to the status bar

    void information(const QString& text) override { shown.append({Shown::Information, text}); }
    void error(const QString& text) override { shown.append({Shown::Error, text}); }
    bool question(const QString& text) override {
        shown.append({Shown::Question, text});
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    Choice questionWithCancel(const QString& text) override {
        if (choices.isEmpty()) return MessageService::questionWithCancel(text);
        shown.append({Shown::Question, text});
        return choices.takeFirst();
    }
    QString openFileName(const QString&, const QString&, const QString&) override {
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString saveFileName(const QString&, const QString&, const QString&) override {
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString saveFileNameAndType(const QString& caption, const QString& dir, const QString& filter, QString* selectedFilter) override {
        const QString name = saveFileName(caption, dir, filter);
        if (!fileTypes.isEmpty()) {
            const QString type = fileTypes.takeFirst();
            if (selectedFilter) *selectedFilter = type;
        }
        return name;
    }
    void status(const QString& text) override { statusLines << text; }
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
};

// Runs an action the way an event handler should: a failure that reaches here (a failed
// statement, an unusable file) ends the action and is shown in the general error box.
// Returns false when it failed.
bool RunGuarded(const std::function<void()>& action);

// Wraps a handler without arguments so that connect() gets an error-displaying slot; a handler
// that needs the signal's arguments calls RunGuarded itself.
template <class F> auto Guarded(F f) {
    return [f = std::move(f)]() { RunGuarded(f); };
}
