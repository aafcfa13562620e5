# shellcheck shell=bash
# The cases of a shell test: begin NAME, then fail WHY for each fault found, then end; the test
# ends with finish, which prints the counts and fails when a case did. Sourced by the tests.
passed=0
failed=0
name=""
ok=1

begin() {
  name=$1
  ok=1
}
fail() {
  echo "FAIL [$name]: $*" >&2
  ok=0
}
end() {
  if ((ok)); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}
finish() {
  echo "$passed passed, $failed failed"
  ((failed == 0))
}
