#pragma once

#include "ui/settings_panel/dialogs.h"

#include <QString>

#include <optional>
#include <utility>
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
    // The answer of the next file-save dialogs (path, chosen filter); absent: cancelled.
    std::optional<std::pair<QString, QString>> saveAnswer;
    // The filters each file-save dialog offered.
    std::vector<QString> saveFilters;

    std::optional<QString> openFileName(
        QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<std::pair<QString, QString>> saveFileName(
        QWidget *, const QString &, const QString &, const QString &filters) override
    {
        saveFilters.push_back(filters);
        return saveAnswer;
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
