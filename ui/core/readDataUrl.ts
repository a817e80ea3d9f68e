// Reading a file the user picked into a data URL ("data:<type>;base64,...").

export function readDataUrl(file: Blob & { name?: string }): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error(`Could not read ${file.name ?? 'the file'}`));
    reader.readAsDataURL(file);
  });
}
