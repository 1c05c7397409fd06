#include "app/messages_dialog.h"

#include "app/message_log.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MessagesDialog::MessagesDialog(const MessageLog &log, QWidget *parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this))
{
    setWindowTitle(tr("Messages"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setAccessibleName(tr("Messages"));
    m_text->setPlaceholderText(tr("No messages so far."));
    for (const MessageLog::Entry &entry : log.entries())
        m_text->appendPlainText(MessageLog::lineFor(entry));
    connect(&log, &MessageLog::added, this, [this](const MessageLog::Entry &entry) {
        m_text->appendPlainText(MessageLog::lineFor(entry));
    });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(720, 320);
}

QString MessagesDialog::shownText() const
{
    return m_text->toPlainText();
}
