#pragma once
// A music player for tests: files "exist" when the test lists them, every call is
// recorded as text ("load Music/2.xm -> 3", "play 3", "free 3"), and the orders a
// song reports are scripted.

#include "platform/music_player.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

class FakeMusicPlayer : public IMusicPlayer {
  public:
    std::set<std::string> Files;
    std::vector<std::string> Log;
    // Each SongGetOrder of a loaded song takes the next order; when they run out
    // the last one stays.
    std::deque<int> Orders;

    TSongHandle SongLoadFromFile(const std::string& path) override {
        if (!Files.count(path)) {
            Log.push_back("load " + path + " -> 0");
            return 0;
        }
        TSongHandle song = next_++;
        loaded_.insert(song);
        Log.push_back("load " + path + " -> " + std::to_string(song));
        return song;
    }
    void SongPlay(TSongHandle song) override { Log.push_back("play " + std::to_string(song)); }
    void SongFree(TSongHandle song) override {
        loaded_.erase(song);
        Log.push_back("free " + std::to_string(song));
    }
    int SongGetOrder(TSongHandle song) override {
        if (!loaded_.count(song)) return 0;
        if (Orders.size() > 1) {
            last_ = Orders.front();
            Orders.pop_front();
        } else if (!Orders.empty()) {
            last_ = Orders.front();
        }
        return last_;
    }

    int Loaded() const { return int(loaded_.size()); }

  private:
    TSongHandle next_ = 1;
    int last_ = 0;
    std::set<TSongHandle> loaded_;
};
