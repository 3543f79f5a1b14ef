namespace screen {
void showMessage(const char*) {}
}  // namespace screen
