#pragma once

#include "ui/settings_panel/dialogs.h"

#include <QString>

#include <optional>
#include <vector>

// Answers every dialog at once and remembers the information boxes it was asked to show.
class RecordingDialogs : public Dialogs
{
public:
    struct Information
    {
        QWidget *parent;
        QString title;
        QString text;
        QString informativeText;
    };
    std::vector<Information> shown;

    std::optional<QString> openFileName(
        QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> textInput(QWidget *, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    void information(QWidget *parent, const QString &title, const QString &text,
        const QString &informativeText) override
    {
        shown.push_back({ parent, title, text, informativeText });
    }
};
