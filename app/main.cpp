// Desktop entry point; the start-up sequence lands here with the application shell.
int main() {
    return 0;
}
