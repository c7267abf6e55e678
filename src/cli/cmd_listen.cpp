// listen: receives a server's log lines over UDP and writes them as log files.
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "cli/cli.h"
#include "live/listener.h"

namespace quillet::cli {

namespace {

// The secret from the environment: unlike an argument, `ps` does not show it.
constexpr const char* kSecretVariable = "QUILLET_LISTEN_SECRET";
constexpr auto kCountsEvery = std::chrono::minutes(1);

// The secret in a file: its first line, without the line's end.
bool ReadSecretFile(const std::string& path, std::string& secret) {
  std::ifstream in(path, std::ios::binary);
  if (!in || !std::getline(in, secret)) return false;
  if (!secret.empty() && secret.back() == '\r') secret.pop_back();
  return true;
}

// Parses the words of listen; "" when they parse, else what is wrong.
std::string ParseListenArgs(const Args& args, live::ListenOptions& o) {
  static constexpr OptionSpec kOptions[] = {
      {"--write", true}, {"--bind", true}, {"--from", true}, {"--secret", true}, {"--secret-file", true}};
  CommandArgs a;
  if (std::optional<std::string> wrong = ParseCommandArgs(args, kOptions, a)) return *wrong;
  if (a.positional.size() > 1) return "listen takes one PORT";
  std::optional<std::string> port, secret;
  if (!a.positional.empty()) port = a.positional[0];
  bool haveFolder = false, haveBind = false;
  for (const auto& [name, value] : a.options) {
    if (name == "--write") {
      if (haveFolder) return "listen takes one --write FOLDER";
      o.folder = value;
      haveFolder = true;
    } else if (name == "--bind" || name == "--from") {
      const std::optional<live::IpAddress> ip = live::ParseIpAddress(value);
      if (!ip) return name + " takes a numeric IPv4 or IPv6 address, not " + value;
      if (name == "--from") {
        o.from.push_back(*ip);
      } else {
        if (haveBind) return "listen takes one --bind ADDR";
        o.bind = *ip;
        haveBind = true;
      }
    } else {
      if (secret) return "listen takes one --secret or --secret-file";
      secret = value;
      if (name == "--secret-file" && !ReadSecretFile(value, *secret)) return "cannot read the secret from " + value;
    }
  }
  if (!port || !haveFolder) return "listen takes PORT --write FOLDER";
  if (port->empty() || port->size() > 5 || port->find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(*port) > 65535) {
    return "PORT is a number from 0 to 65535, not " + *port;
  }
  o.port = static_cast<std::uint16_t>(std::stoi(*port));
  if (!secret) {
    if (const char* fromEnvironment = std::getenv(kSecretVariable)) secret = fromEnvironment;
  }
  if (secret && secret->empty()) return "the secret is empty";
  o.secret = secret.value_or("");
  return {};
}

}  // namespace

int CmdListen(const Args& args, Io io) {
  live::ListenOptions options;
  if (const std::string e = ParseListenArgs(args, options); !e.empty()) return UsageError(io, e);

  // SIGINT and SIGTERM are taken here, between reports, not by a handler:
  // blocked before the threads start, so every thread leaves them to this one.
  sigset_t ends, before;
  sigemptyset(&ends);
  sigaddset(&ends, SIGINT);
  sigaddset(&ends, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &ends, &before);

  std::string error;
  std::unique_ptr<live::Listener> listener = live::Listener::Start(options, error);
  if (!listener) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    io.err << "quillet-cli: " << error << "\n";
    return 2;
  }
  io.err << "quillet-cli listen: receiving on " << live::IpAddressText(options.bind) << " port " << listener->Port()
         << " into " << options.folder << " (receive buffer " << listener->ReceiveBuffer() / 1024 << " KiB)"
         << std::endl;

  auto nextCounts = std::chrono::steady_clock::now() + kCountsEvery;
  while (true) {
    // Wakes every second to tell a disk error soon after it happens.
    const timespec second{1, 0};
    const int signal = sigtimedwait(&ends, nullptr, &second);
    if (signal == SIGINT || signal == SIGTERM) break;
    if (const std::string disk = listener->TakeDiskError(); !disk.empty()) {
      io.err << "quillet-cli listen: " << disk << std::endl;
    }
    if (std::chrono::steady_clock::now() >= nextCounts) {
      nextCounts += kCountsEvery;
      io.err << "quillet-cli listen: " << live::CountsText(listener->Counts()) << std::endl;
    }
  }
  listener->Stop();
  if (const std::string disk = listener->TakeDiskError(); !disk.empty()) {
    io.err << "quillet-cli listen: " << disk << "\n";
  }
  io.err << "quillet-cli listen: " << live::CountsText(listener->Counts()) << std::endl;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return 0;
}

}  // namespace quillet::cli
