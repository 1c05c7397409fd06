#pragma once

#include <QDialog>

class MessageLog;
class QPlainTextEdit;

// A window that lists the message log with times and follows it while open. Not modal, so the
// user can keep it beside the main window while working.
class MessagesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MessagesDialog(const MessageLog &log, QWidget *parent = nullptr);

    // The lines shown, oldest first.
    QString shownText() const;

private:
    QPlainTextEdit *m_text;
};
