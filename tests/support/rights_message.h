// The message of a write refused for want of rights, as the user reads it: written
// out here so that the tests check the texts themselves.
#pragma once

#include <string>

#include "texts.h"

namespace km4::testing {

inline std::string RightsMessage(Language language, const std::string& folder) {
  if (language == Language::English)
    return "This program may not write in the folder\n" + folder +
           "\n(access is denied).\nTo let it write there, do one of these, then run the command again:\n"
           "- run this program as administrator (right-click it, \"Run as administrator\");\n"
           "- give your Windows user account write access to that folder;\n"
           "- install the simulator outside the \"Program Files\" folder.\nThe process will be stopped.";
  return "このプログラムには次のフォルダに書き込む権限がありません（アクセスが拒否されました）。\n" + folder +
         "\n次のいずれかを行ってから、もう一度実行して下さい。\n"
         "・このプログラムを管理者として実行する（右クリックして「管理者として実行」）\n"
         "・Windows のユーザーアカウントに、このフォルダへの書き込み権限を与える\n"
         "・シミュレータを \"Program Files\" フォルダ以外にインストールする\n処理を中止します。";
}

inline std::string RightsCaption(Language language) { return language == Language::English ? "Error" : "中止"; }

}  // namespace km4::testing
