// The qrb42m executable: the show on the real window and audio device.
int RunShow();

int main() {
  RunShow();
  return 0;
}
