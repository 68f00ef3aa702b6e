// Files that exist but could not be read as data files, at start-up or by the
// Open window: unreadable to this user, or not data files at all. They hold
// something the program never showed, so no command writes over one of them
// without the user's word.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace varnok {

class PanelHost;

class UnreadFiles {
  public:
    explicit UnreadFiles(PanelHost &host) : host_(host) {}

    // Notes that `file` could not be read; `when` finishes the question
    // ("at start"). A file that is not there, or a folder, is not noted:
    // nothing in it can be lost.
    void Remember(const std::filesystem::path &file, const char *when);
    // `file` was read after all.
    void Forget(const std::filesystem::path &file);

    // Whether `command` may write `file`: always for a file not noted; for a
    // noted one the user is asked, and a yes counts from then on.
    bool MayOverwrite(const std::filesystem::path &file, const char *command);

  private:
    // One key for every name of a file: links followed, as the writer does.
    static std::filesystem::path Key(const std::filesystem::path &file);

    PanelHost &host_;
    std::map<std::filesystem::path, std::string> when_; // by Key
};

} // namespace varnok
