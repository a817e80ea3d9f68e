// install_update from start to finish: a copy of this test program plays the
// shell, the local host offers a new program, and the restart runs it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>

#include <future>

#include "fake_event_loop.h"
#include "fixtures/update/update_host.h"
#include "lib/dispatch_command.h"
#include "lib/shell_state.h"

// POSIX leaves the declaration of environ to the program.
extern char** environ;

using namespace update_support;

namespace {

// The new program: records that it started, its arguments and its open descriptors.
const char* kNewProgram = R"(
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(int argc, char** argv) {
  char path[4096];
  snprintf(path, sizeof path, "%s/started", getenv("VANTEL_UPDATE_E2E_DIR"));
  FILE* f = fopen(path, "w");
  fprintf(f, "new program\n");
  for (int i = 1; i < argc; ++i) fprintf(f, "arg %s\n", argv[i]);
  DIR* d = opendir("/proc/self/fd");
  struct dirent* e;
  while ((e = readdir(d)))
    if (e->d_name[0] != '.' && atoi(e->d_name) > 2 && atoi(e->d_name) != dirfd(d) &&
        atoi(e->d_name) != fileno(f)) fprintf(f, "fd %s\n", e->d_name);
  closedir(d);
  fclose(f);
  return 0;
}
)";

// Leaves a file when it is killed. The tests look from another process, and the one holding this
// object is gone by then, so a flag in memory would not do.
class RecordingChild : public ws::CommandChild {
 public:
  explicit RecordingChild(std::string file) : file_(std::move(file)) {}
  ws::Status kill() override {
    write_file(file_, "killed");
    return {};
  }
  int pid() const override { return 4242; }

 private:
  std::string file_;
};

// Limits the copy to the shell's part. Without it the copy would run the whole suite, including
// the tests that start copies.
const char* kRoleFilter = "--gtest_filter=UpdateEndToEndShell.ShellRole";

struct Outcome {
  int exit_code;
  std::string err;
};

// Starts the program file in the host's folder as a separate process, waits for its end and
// returns its exit code with what it wrote to standard error.
Outcome run_shell_copy(UpdateHost& host) {
  // The extra argument holds blanks, so the new program's record shows whether it came through the
  // restart as one argument.
  std::vector<std::string> args = {host.program, kRoleFilter, "--extra=kept as is"};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here until the spawn. The
  // same holds for env_store and envp below.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_store;
  for (char** e = environ; *e; ++e) env_store.emplace_back(*e);
  // This variable both switches on the shell's part and tells it, and later the new program, which
  // folder to use.
  env_store.push_back("VANTEL_UPDATE_E2E_DIR=" + host.dir.path().string());
  std::vector<char*> envp;
  for (auto& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  std::string err_path = host.dir / "shell.err";
  // The console lines go to a file so they can be read after the process has ended.
  posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawn(&pid, host.program.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0)
    throw std::runtime_error("could not start the shell copy");
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal becomes -1, a code that no test expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(err_path)};
}

class UpdateEndToEnd : public testing::Test {
 protected:
  UpdateHost host;
  std::string new_program;
  std::string old_program;

  void SetUp() override {
    std::string src = host.dir / "new_program.c";
    write_file(src, kNewProgram);
    // Needs a C compiler named cc on the machine; it builds a real program, because the restart
    // has to run it.
    run("cc -O1 -o " + quote(host.dir / "new_program") + " " + quote(src));
    new_program = read_file(host.dir / "new_program");
    // On Linux this link leads to the running executable, so the program to be replaced is this
    // very test binary.
    std::filesystem::copy_file("/proc/self/exe", host.program, std::filesystem::copy_options::overwrite_existing);
    old_program = read_file(host.program);
    // The copy shares no memory with this process, so the endpoint, key and test CA reach it
    // through this file.
    write_file(host.dir / "e2e.json",
               nlohmann::json{{"endpoint", host.server.url("/latest.json")},
                              {"pubkey", host.key.setting()},
                              {"ca", host.pki.ca_pem}}
                   .dump());
  }
};

}  // namespace

TEST_F(UpdateEndToEnd, InstallReplacesTheProgramAndStartsTheNewOne) {
  host.offer("2.9.0", new_program);
  auto outcome = run_shell_copy(host);
  // Zero comes from the new program. The shell's part ends with 3 once it has an answer, so the
  // two outcomes cannot be mixed up.
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_THAT(outcome.err, testing::HasSubstr("[updater] install_update: downloading v2.9.0\n"
                                              "[updater] install_update: download complete, restarting\n"));
  EXPECT_EQ(read_file(host.program), new_program);
  // The backend has to be stopped before the new program takes over.
  EXPECT_EQ(read_file(host.dir / "backend-killed"), "killed");
  // Same arguments, and no descriptor of the old run leaked into the new one.
  EXPECT_EQ(read_file(host.dir / "started"),
            std::string("new program\narg ") + kRoleFilter + "\narg --extra=kept as is\n");
}

TEST_F(UpdateEndToEnd, ABadSignatureLeavesTheProgramFileUntouched) {
  MinisignKey other(host.dir, "other");
  host.offer("2.9.0", new_program, &other);
  auto outcome = run_shell_copy(host);
  // The code 3 means that the old shell lived on and got an answer to its command.
  EXPECT_EQ(outcome.exit_code, 3) << outcome.err;
  EXPECT_EQ(nlohmann::json::parse(read_file(host.dir / "answer")),
            (nlohmann::json{{"ok", false},
                            {"payload", "The signature was created with a different key than the one provided"}}));
  // Compared inside EXPECT_TRUE so that a failure does not print two whole binaries.
  EXPECT_TRUE(read_file(host.program) == old_program) << "the program file changed";
  EXPECT_FALSE(std::filesystem::exists(host.dir / "started"));
  EXPECT_FALSE(std::filesystem::exists(host.dir / "backend-killed"));
  // The folder holds just the program: the refused package left nothing behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host.dir.path() / "app"), {}), 1);
}

TEST_F(UpdateEndToEnd, AProgramForAnotherMachineLeavesTheShellAndItsBackendRunning) {
  std::string foreign = new_program;
  // The package is changed before it is offered, so its signature fits the changed bytes and the
  // machine check is what refuses it.
  foreign[18] = static_cast<char>(foreign[18] == 62 ? 183 : 62);  // x86-64 <-> AArch64
  foreign[19] = 0;
  host.offer("2.9.0", foreign);
  auto outcome = run_shell_copy(host);
  EXPECT_EQ(outcome.exit_code, 3) << outcome.err;
  auto answer = nlohmann::json::parse(read_file(host.dir / "answer"));
  EXPECT_EQ(answer["ok"], false);
  EXPECT_THAT(answer["payload"].get<std::string>(), testing::StartsWith("the new program is built for "));
  EXPECT_TRUE(read_file(host.program) == old_program) << "the program file changed";
  // The refusal has to come before the backend is stopped, or the user would be left with a shell
  // that has no backend.
  EXPECT_FALSE(std::filesystem::exists(host.dir / "backend-killed"));
  EXPECT_FALSE(std::filesystem::exists(host.dir / "started"));
}

// Not a test of its own: the shell's part, run by the tests above in a copy
// of this program.
TEST(UpdateEndToEndShell, ShellRole) {
  const char* dir = std::getenv("VANTEL_UPDATE_E2E_DIR");
  // In a normal run of the suite the variable is unset and this part is skipped.
  if (!dir) GTEST_SKIP() << "runs only inside the end-to-end tests";
  auto conf = nlohmann::json::parse(read_file(std::string(dir) + "/e2e.json"));
  // Has to come before the install, whose requests go to a host with a certificate from the test
  // CA.
  ws::http_trust_ca_file_for_tests(conf["ca"]);
  ws::AppBuilder b;
  b.command_handler(vantel::dispatch_command).manage<vantel::BackendChild>();
  ws::AppContext ctx;
  ctx.version = *ws::parse_semver("2.8.3");
  ctx.plugins = {{"updater", {{"endpoints", {conf["endpoint"]}}, {"pubkey", conf["pubkey"]}}}};
  auto app = std::move(*b.build(std::move(ctx), std::make_unique<testing_support::FakeEventLoop>()));
  // Stands in for the running backend; the install is expected to kill it on the way to the
  // restart.
  app->state<vantel::BackendChild>().child = std::make_shared<RecordingChild>(std::string(dir) + "/backend-killed");

  std::promise<nlohmann::json> answer;
  ws::Invocation inv{"install_update", nlohmann::json::object(), "main",
                     std::make_shared<ws::Responder>([&](bool ok, const nlohmann::json& payload) {
                       answer.set_value({{"ok", ok}, {"payload", payload}});
                     })};
  // The loop is never run here, so the command has to do its work and answer without it.
  app->invoke(inv);
  auto f = answer.get_future();
  // After a successful restart this line is never passed, because the new program has taken over.
  // Getting an answer therefore means that the install failed.
  ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  write_file(std::string(dir) + "/answer", f.get().dump());
  // _Exit skips the flushing of streams, so it is done by hand first. Leaving this way also avoids
  // taking down the app, and the code 3 differs from what the test runner itself returns.
  std::fflush(nullptr);
  std::_Exit(3);
}
