#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/qt/main_window.h"

namespace tessary {

// The real window, except that its dialogs answer from a script and quitting
// is only noted: a test can neither click a modal box nor outlive exit().
class ScriptedWindow : public MainWindow {
public:
    std::deque<std::string> openAnswers;
    int openDialogs = 0;
    std::deque<std::string> saveAnswers;
    std::vector<std::string> saveFolders;  // where each save dialog started
    std::vector<std::string> errors;
    std::vector<std::string> reasons;  // of each failure to read or write
    std::vector<std::string> notices;
    std::deque<std::optional<TextRequest>> textAnswers;  // one per text dialog; none cancels
    int quits = 0;
    // One per question whether to restore a kept picture; none left discards.
    std::deque<bool> restoreAnswers;
    std::vector<std::string> restoreQuestions;

    std::string chooseFileToOpen() override {
        ++openDialogs;
        if (openAnswers.empty()) return {};
        std::string answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
    SaveChoice chooseFileToSave(const SaveDialogStart& start) override {
        saveFolders.push_back(start.folder);
        if (saveAnswers.empty()) return {};
        SaveChoice choice{saveAnswers.front()};
        saveAnswers.pop_front();
        return choice;
    }
    void showError(const std::string& text) override { errors.push_back(text); }
    void showFailure(const std::string& text, const std::string& reason) override {
        errors.push_back(text);
        reasons.push_back(reason);
    }
    void showNotice(const std::string& text) override { notices.push_back(text); }
    std::optional<TextRequest> chooseTextSearch(const TextRequest&) override {
        if (textAnswers.empty()) return std::nullopt;
        std::optional<TextRequest> answer = textAnswers.front();
        textAnswers.pop_front();
        return answer;
    }
    bool askToRestore(const std::string& text) override {
        restoreQuestions.push_back(text);
        if (restoreAnswers.empty()) return false;
        const bool answer = restoreAnswers.front();
        restoreAnswers.pop_front();
        return answer;
    }
    void quit() override { ++quits; }
};

}  // namespace tessary
