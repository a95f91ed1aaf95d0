// `zigzag prefs dump | get KEY | set-int|set-float|set-bool|set-string KEY VALUE | delete KEY |
// reset [--secure]`: reads and changes the stored progress through SPrefs (or, with --secure,
// SecurePrefs), deciphered. Holds the data folder like the game does, so it never writes under a
// running game. A read-only store is read (dump, get) but never written. Exit codes: 0 done,
// 1 nothing to do, the folder unusable or a change that could not be saved, 2 bad input.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/command_registry.h"
#include "app/data_dir_lock.h"
#include "engine/storage/preference_store.h"
#include "persistence/prefs_text.h"
#include "persistence/secure_prefs.h"
#include "persistence/sprefs.h"
#include "persistence/stored_keys.h"

namespace zz::app {
namespace {

enum class Action { Dump, Get, SetInt, SetFloat, SetBool, SetString, Delete, Reset };

struct PrefsOptions {
  bool secure = false;
  std::string key;
  std::string value;
};

// One line per entry whatever the text holds.
std::string Escape(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 0xF]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out;
}

// Each entry as: kind, key, value, stored text, meaning (tab-separated; the meaning is empty
// for a key the game does not know).
//   des     a plain key whose value deciphers as SPrefs writes it
//   aes     a key and value that decipher as SecurePrefs writes them; stored: "KEY VALUE"
//   plain   neither: a value stored as it is (or by other build keys), shown as stored
void Dump() {
  for (const auto& [key, stored] : PreferenceStore::Current().Entries()) {
    // The key decides first: a SecurePrefs value deciphers under DES now and then by chance (its
    // last byte happens to read as padding), while a plain key name is never AES text.
    const std::optional<std::string> name = SecurePrefs::Decrypt(key);
    const std::optional<std::string> value = name ? std::nullopt : SPrefs::decrypt(stored);
    if (value) {
      std::cout << "des\t" << Escape(key) << '\t' << Escape(*value) << '\t' << Escape(stored) << '\t'
                << StoredKeyMeaning(key) << '\n';
    } else if (name) {
      std::optional<std::string> secureValue = SecurePrefs::Decrypt(stored);
      std::cout << "aes\t" << Escape(*name) << '\t' << Escape(secureValue.value_or("")) << '\t'
                << Escape(key) << ' ' << Escape(stored) << '\t' << StoredKeyMeaning(*name) << '\n';
    } else {
      std::cout << "plain\t" << Escape(key) << '\t' << Escape(stored) << '\t' << Escape(stored) << '\t'
                << StoredKeyMeaning(key) << '\n';
    }
  }
}

int BadValue(const char* command, const std::string& value, const char* expected) {
  std::cerr << "zigzag: prefs " << command << ": \"" << value << "\" is not " << expected << "\n";
  return 2;
}

int NoKey(const std::string& key, bool secure) {
  std::cerr << "zigzag: prefs: no " << (secure ? "secure " : "") << "key \"" << key << "\"\n";
  return 1;
}

int Get(const PrefsOptions& o) {
  PreferenceStore& store = PreferenceStore::Current();
  const std::string storeKey = o.secure ? SecurePrefs::Encrypt(o.key) : o.key;
  const std::string* stored = store.Find(storeKey);
  if (!stored) return NoKey(o.key, o.secure);
  std::optional<std::string> value = o.secure ? SecurePrefs::Decrypt(*stored) : SPrefs::decrypt(*stored);
  if (value) {
    std::cout << *value << "\n";
  } else {
    std::cerr << "zigzag: prefs get: the stored text of \"" << o.key
              << "\" does not decipher; shown as stored\n";
    std::cout << *stored << "\n";
  }
  return 0;
}

int Set(Action action, const PrefsOptions& o) {
  switch (action) {
    case Action::SetInt: {
      std::optional<std::int32_t> v = prefs_text::ParseInt(o.value);
      if (!v) return BadValue("set-int", o.value, "a 32-bit integer");
      o.secure ? SecurePrefs::SetInt(o.key, *v) : SPrefs::SetInt(o.key, *v);
      break;
    }
    case Action::SetFloat: {
      std::optional<float> v = prefs_text::ParseFloat(o.value);
      if (!v) return BadValue("set-float", o.value, "a number like 2.5 or -1E-05");
      o.secure ? SecurePrefs::SetFloat(o.key, *v) : SPrefs::SetFloat(o.key, *v);
      break;
    }
    case Action::SetBool: {
      std::optional<bool> v = prefs_text::ParseBool(o.value);
      if (!v) return BadValue("set-bool", o.value, "true or false");
      o.secure ? SecurePrefs::SetBool(o.key, *v) : SPrefs::SetBool(o.key, *v);
      break;
    }
    default:
      o.secure ? SecurePrefs::SetString(o.key, o.value) : SPrefs::SetString(o.key, o.value);
  }
  return 0;
}

int Run(const CommandContext& ctx, Action action, const PrefsOptions& o) {
  std::string message;
  std::optional<DataDirLock> held = DataDirLock::Acquire(DataDir(ctx), message);
  if (!held) {
    std::cerr << message << "\n";
    return 1;
  }
  if (held->store().outcome == PreferenceStore::OpenOutcome::MemoryOnly) {
    std::cerr << "zigzag: prefs: cannot use the store " << held->store().path << ": "
              << held->store().error << "\n";
    return 1;
  }
  const bool writes = action != Action::Dump && action != Action::Get;
  if (writes && !PreferenceStore::Current().persistent()) {
    std::cerr << "zigzag: prefs: the store " << held->store().path << " cannot be written ("
              << held->store().error << "); nothing was changed\n";
    return 1;
  }
  int code = 0;
  switch (action) {
    case Action::Dump:
      Dump();
      break;
    case Action::Get:
      code = Get(o);
      break;
    case Action::Delete:
      if (!(o.secure ? SecurePrefs::HasKey(o.key) : SPrefs::HasKey(o.key))) return NoKey(o.key, o.secure);
      o.secure ? SecurePrefs::DeleteKey(o.key) : SPrefs::DeleteKey(o.key);
      break;
    case Action::Reset:
      SPrefs::DeleteAll();
      break;
    default:
      code = Set(action, o);
  }
  // SPrefs writes save themselves; SecurePrefs writes, deletes and resets are saved here.
  PreferenceStore& store = PreferenceStore::Current();
  if (code == 0 && store.HasPendingWrites()) store.Save();
  if (code == 0 && !store.AllWritesSaved()) {
    std::cerr << "zigzag: prefs: saving " << store.path() << " failed; nothing was changed\n";
    return 1;
  }
  return code;
}

void Setup(CLI::App& root, CommandContext& ctx) {
  auto options = std::make_shared<PrefsOptions>();
  CLI::App* prefs = root.add_subcommand("prefs", "Read and change the stored progress, deciphered");
  prefs->require_subcommand(1);
  prefs->fallthrough();
  prefs->add_flag("--secure", options->secure, "Go through SecurePrefs (enciphered key names)");

  const auto add = [&](const char* name, const char* help, Action action, bool key, bool value) {
    CLI::App* sub = prefs->add_subcommand(name, help);
    if (key) sub->add_option("KEY", options->key, "Key name")->required();
    if (value) sub->add_option("VALUE", options->value, "New value")->required();
    sub->callback([&ctx, options, action] { ctx.exitCode = Run(ctx, action, *options); });
  };
  add("dump", "Every key: kind, key, value, stored text, what the key means (tab-separated)", Action::Dump,
      false, false);
  add("get", "The value of KEY", Action::Get, true, false);
  add("set-int", "Store a 32-bit integer", Action::SetInt, true, true);
  add("set-float", "Store a float", Action::SetFloat, true, true);
  add("set-bool", "Store true or false", Action::SetBool, true, true);
  add("set-string", "Store a text", Action::SetString, true, true);
  add("delete", "Remove KEY", Action::Delete, true, false);
  add("reset", "Remove every key (the game starts as on its first run)", Action::Reset, false, false);
}

const CommandRegistrar kPrefsCommand(45, Setup);

}  // namespace
}  // namespace zz::app
