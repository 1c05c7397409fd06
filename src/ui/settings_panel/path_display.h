#pragma once

#include <QLineEdit>
#include <QString>

// The read-only field that shows an input file's path beside its Browse button, greyed as text
// the user cannot type into.
inline QLineEdit *makePathDisplay(QWidget *parent)
{
    auto *display = new QLineEdit(parent);
    display->setReadOnly(true);
    display->setStyleSheet(QStringLiteral("background-color: #eee; color: #666;"));
    return display;
}
